/*
 * Writes an archive into a string with libarchive. buildPack sets the format and any filter for
 * the kind, opens the writer on collect, then writes a header and data for each file and closes.
 * Failures become exceptions through check, and the deleters and the locale guard undo their part
 * when one is thrown.
 */
#include "tests/support/PackBuilder.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <memory>
#include <stdexcept>

namespace meriskad::testing {

namespace {

struct WriterFree {
  void operator()(archive* handle) const { archive_write_free(handle); }
};
struct EntryFree {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// libarchive's failures are numbers below ARCHIVE_WARN, so a warning passes and only a real
// failure throws.
void check(archive* handle, int status, const char* what) {
  if (status < ARCHIVE_WARN) {
    const char* detail = archive_error_string(handle);
    throw std::runtime_error(std::string(what) + ": " + (detail ? detail : "?"));
  }
}

// Returning the full size tells libarchive that the whole block was taken.
la_ssize_t collect(archive*, void* out, const void* data, size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

}  // namespace

const char* describe(PackKind kind) {
  switch (kind) {
    case PackKind::zip:
      return "zip";
    case PackKind::sevenZip:
      return "7z";
    case PackKind::tarGz:
      return "tar.gz";
    case PackKind::tar:
      return "tar";
    case PackKind::zip64:
      return "zip64";
  }
  return "?";
}

std::string buildPack(PackKind kind, const std::vector<PackFile>& files) {
  // Names are written as the bytes given: in UTF-8 where the format keeps Unicode.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  const locale_t previous = uselocale(utf8);
  // Declared before the writer, so it is destroyed after it: the UTF-8 locale holds until the
  // writer is freed, and the thread gets its own back even on a throw.
  struct Restore {
    locale_t previous;
    ~Restore() { uselocale(previous); }
  } restore{previous};
  std::unique_ptr<archive, WriterFree> writer(archive_write_new());
  archive* handle = writer.get();
  switch (kind) {
    case PackKind::zip:
      check(handle, archive_write_set_format_zip(handle), "zip");
      break;
    case PackKind::sevenZip:
      check(handle, archive_write_set_format_7zip(handle), "7z");
      break;
    case PackKind::tarGz:
      check(handle, archive_write_set_format_pax_restricted(handle), "tar");
      check(handle, archive_write_add_filter_gzip(handle), "gzip");
      break;
    case PackKind::tar:
      check(handle, archive_write_set_format_pax_restricted(handle), "tar");
      break;
    case PackKind::zip64:
      check(handle, archive_write_set_format_zip(handle), "zip");
      check(handle, archive_write_set_options(handle, "zip:zip64"), "zip64");
      break;
  }
  std::string out;
  check(handle, archive_write_open(handle, &out, nullptr, collect, nullptr), "open");
  for (const PackFile& file : files) {
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    // "ART/" becomes a folder whose bytes are ignored. The empty test comes first because back()
    // needs a character.
    const bool folder = !file.name.empty() && file.name.back() == '/';
    archive_entry_set_pathname(entry.get(), file.name.c_str());
    archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
    // The size goes into the header, so it must be set before archive_write_header.
    archive_entry_set_size(entry.get(), folder ? 0 : static_cast<la_int64_t>(file.bytes.size()));
    archive_entry_set_mtime(entry.get(), 820454400, 0);  // 1996
    check(handle, archive_write_header(handle, entry.get()), "header");
    // A negative count from archive_write_data is turned into ARCHIVE_FATAL so that check throws
    // with the library's message.
    if (!folder && !file.bytes.empty() &&
        archive_write_data(handle, file.bytes.data(), file.bytes.size()) < 0)
      check(handle, ARCHIVE_FATAL, "data");
  }
  // Closing writes the end of the archive, such as a zip's central directory, so `out` is complete
  // only after it.
  check(handle, archive_write_close(handle), "close");
  return out;
}

}  // namespace meriskad::testing
