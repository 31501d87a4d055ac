# The usual hardening of a Debian binary, for the release build and the package:
# fortified libc calls, stack protection and clash protection, control-flow protection
# on x86, a position-independent executable, and a read-only relocation table bound at
# start-up.
include(CheckPIESupported)

option(MERISKAD_HARDENING "Build with the usual hardening flags (release and package)" OFF)

if(MERISKAD_HARDENING)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

function(meriskad_harden target)
  if(NOT MERISKAD_HARDENING)
    return()
  endif()
  # _FORTIFY_SOURCE needs optimisation; a toolchain may define a level of its own.
  target_compile_options(${target} PRIVATE
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>
    -fstack-protector-strong -fstack-clash-protection
    # The position-independent code of the static library would otherwise let any of its
    # functions be replaced at load time, so none would be inlined into another; it only
    # ever goes into executables, where nothing replaces them.
    -fno-semantic-interposition)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    target_compile_options(${target} PRIVATE -fcf-protection)
  endif()
  target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
endfunction()
