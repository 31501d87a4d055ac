# Libraries the program opens at their first use (console/LateLibrary.hpp) rather than
# links: their sonames come from the files the build finds, and the package depends on
# them by name, since dpkg-shlibdeps cannot see them.

# Sets `out` to the soname (STEM.so.MAJOR) of the library file `path` resolves to.
function(meriskad_soname out path stem)
  get_filename_component(file "${path}" REALPATH)
  get_filename_component(file "${file}" NAME)
  string(REGEX MATCH "^${stem}\\.so\\.[0-9]+" soname "${file}")
  if(NOT soname)
    message(FATAL_ERROR "cannot tell ${stem}'s soname from ${path}")
  endif()
  set(${out} "${soname}" PARENT_SCOPE)
endfunction()

# Sets `out` to the soname's major number.
function(meriskad_soname_major out soname)
  string(REGEX MATCH "[0-9]+$" major "${soname}")
  set(${out} "${major}" PARENT_SCOPE)
endfunction()

# Sets `out` to the Debian package that ships `soname`, by Debian's naming of shared
# library packages: libgif.so.7 is in libgif7, libpng16.so.16 (a name ending in a digit)
# in libpng16-16.
function(meriskad_debian_package out soname)
  string(REGEX REPLACE "\\.so\\.([0-9]+)$" "" name "${soname}")
  meriskad_soname_major(major "${soname}")
  if(name MATCHES "[0-9]$")
    set(${out} "${name}-${major}" PARENT_SCOPE)
  else()
    set(${out} "${name}${major}" PARENT_SCOPE)
  endif()
endfunction()
