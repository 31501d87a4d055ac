#pragma once
// A zip's central directory, read once: every entry's name, method and where its local
// header lies, so any member can be read by seeking straight to it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packs/PackSource.hpp"

namespace meriskad {

struct ZipEntry {
  std::string name;         // the stored bytes
  bool utf8Name = false;    // flagged as UTF-8 (bit 11, or an Info-ZIP Unicode path field)
  bool regularFile = true;  // not a folder nor a link
  std::uint16_t method = 0;
  bool encrypted = false;
  std::uint32_t crc = 0;             // of the uncompressed data
  std::uint64_t compressedSize = 0;  // of the data as stored
  std::uint64_t size = 0;            // uncompressed
  std::uint64_t localHeader = 0;     // from the source's start, any data before the zip counted
};

struct ZipDirectory {
  std::vector<ZipEntry> entries;  // in the directory's order
};

// The directory of the zip the source holds, at most `maxEntries` entries of it; nothing
// when the source has no end-of-directory record or its directory does not read whole
// (for the streaming reader to try). Throws PackFailure only when the source cannot be read.
[[nodiscard]] std::optional<ZipDirectory> readZipDirectory(const PackSource& source,
                                                           std::size_t maxEntries);

}  // namespace meriskad
