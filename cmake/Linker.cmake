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
