#include "packs/ArchiveLibrary.hpp"

#include "console/LateLibrary.hpp"

namespace meriskad {
namespace {

ArchiveLibrary load() {
  const LateLibrary<ArchiveLibraryMissing> opened(
      MERISKAD_LIBARCHIVE_SONAME,
      "packs are read with libarchive (" MERISKAD_LIBARCHIVE_SONAME "), which is not installed");
  ArchiveLibrary library;
#define MERISKAD_ARCHIVE_BIND(name) opened.bind(library.name, #name);
  MERISKAD_ARCHIVE_CALLS(MERISKAD_ARCHIVE_BIND)
#undef MERISKAD_ARCHIVE_BIND
  return library;
}

}  // namespace

const ArchiveLibrary& archiveLibrary() {
  // A failed load throws out of the initialiser, and the next call tries again.
  static const ArchiveLibrary library = load();
  return library;
}

}  // namespace meriskad
