# lld links the large test binaries several times faster than GNU ld, and every build
# links a dozen of them; GNU ld stays when the toolchain has no lld.
option(MERISKAD_FAST_LINKER "Link with lld when the compiler can use it" ON)
if(MERISKAD_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld MERISKAD_HAVE_LLD)
  if(MERISKAD_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The program the package ships carries its own C++ runtime (libstdc++ and libgcc, linked
# in): mapping and relocating libstdc++.so at every start cost more than the rest of the
# start together. Only the parts of it the program uses are kept (--gc-sections halves what
# it adds). The tests link the shared runtime as before.
option(MERISKAD_STATIC_CXX_RUNTIME "Link the C++ runtime into the program itself" OFF)
function(meriskad_link_cxx_runtime target)
  if(MERISKAD_STATIC_CXX_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
  endif()
endfunction()
