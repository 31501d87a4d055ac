#include "packs/ArchiveLibrary.hpp"

#include <dlfcn.h>

#include <string>

namespace meriskad {
namespace {

ArchiveLibrary load() {
  // RTLD_NOW: a library that lacks a call is found out here, not in the middle of a read.
  void* handle = ::dlopen(MERISKAD_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    throw ArchiveLibraryMissing("packs are read with libarchive (" MERISKAD_LIBARCHIVE_SONAME
                                "), which is not installed");
  ArchiveLibrary library;
  const auto resolve = [&](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(::dlsym(handle, name));
    if (pointer == nullptr)
      throw ArchiveLibraryMissing(std::string(MERISKAD_LIBARCHIVE_SONAME " has no ") + name);
  };
#define MERISKAD_ARCHIVE_RESOLVE(name) resolve(library.name, #name);
  MERISKAD_ARCHIVE_CALLS(MERISKAD_ARCHIVE_RESOLVE)
#undef MERISKAD_ARCHIVE_RESOLVE
  return library;
}

}  // namespace

const ArchiveLibrary& archiveLibrary() {
  // A failed load throws out of the initialiser, and the next call tries again.
  static const ArchiveLibrary library = load();
  return library;
}

}  // namespace meriskad
