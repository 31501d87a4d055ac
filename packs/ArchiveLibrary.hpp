#pragma once
// libarchive, loaded when the first pack that needs it is read rather than at every start:
// it brings a dozen libraries of its own (libxml2, ICU, the compressors), which a viewer
// of plain art files would otherwise map and relocate before its first byte. Its header
// gives the types and the constants; the calls go through the pointers here.

#include <archive.h>
#include <archive_entry.h>

#include "packs/PackFailure.hpp"

namespace meriskad {

// Every call the packs make, one line each.
#define MERISKAD_ARCHIVE_CALLS(CALL)               \
  CALL(archive_entry_filetype)                     \
  CALL(archive_entry_is_encrypted)                 \
  CALL(archive_entry_pathname)                     \
  CALL(archive_entry_pathname_utf8)                \
  CALL(archive_entry_size)                         \
  CALL(archive_entry_size_is_set)                  \
  CALL(archive_error_string)                       \
  CALL(archive_filter_count)                       \
  CALL(archive_format)                             \
  CALL(archive_read_data)                          \
  CALL(archive_read_free)                          \
  CALL(archive_read_header_position)               \
  CALL(archive_read_new)                           \
  CALL(archive_read_next_header)                   \
  CALL(archive_read_open1)                         \
  CALL(archive_read_set_callback_data)             \
  CALL(archive_read_set_read_callback)             \
  CALL(archive_read_set_seek_callback)             \
  CALL(archive_read_set_skip_callback)             \
  CALL(archive_read_support_filter_bzip2)          \
  CALL(archive_read_support_filter_gzip)           \
  CALL(archive_read_support_filter_xz)             \
  CALL(archive_read_support_format_7zip)           \
  CALL(archive_read_support_format_lha)            \
  CALL(archive_read_support_format_rar)            \
  CALL(archive_read_support_format_rar5)           \
  CALL(archive_read_support_format_tar)            \
  CALL(archive_read_support_format_zip)            \
  CALL(archive_read_support_format_zip_streamable) \
  CALL(archive_set_error)

struct ArchiveLibrary {
#define MERISKAD_ARCHIVE_POINTER(name) decltype(&::name) name = nullptr;
  MERISKAD_ARCHIVE_CALLS(MERISKAD_ARCHIVE_POINTER)
#undef MERISKAD_ARCHIVE_POINTER
};

// libarchive is not installed, or lacks a call: no pack that needs it can be read.
struct ArchiveLibraryMissing : PackFailure {
  using PackFailure::PackFailure;
};

// The library, loaded on the first call and kept; throws ArchiveLibraryMissing.
const ArchiveLibrary& archiveLibrary();

}  // namespace meriskad
