#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "art/ArtDetails.hpp"
#include "art/ArtFileReader.hpp"
#include "art/LoadFailure.hpp"
#include "art/RecordTable.hpp"

namespace meriskad {

// What the command line says of the art beside its name: --format and --width, which
// take the place of what the file says of itself.
struct LoadRequest {
  std::optional<ArtFormat> format;
  int width = 0;  // BIN and TundraDraw: columns a row; 0 as the file says
};

// The most bytes an image format's file may hold: a picture of the most cells there are,
// a font and a palette, with room to spare.
inline constexpr std::size_t kMostImageBytes = 4 * 1024 * 1024;

// Which line-end rule the art's bytes call for.
LineEnds lineEndsOf(std::string_view art) noexcept;

// Reads the named file into table. The name is opened exactly as given; if no such file
// exists, a match that ignores ASCII letter case is tried. Throws LoadFailure when the
// file cannot be opened or read, is empty, or starts with byte 26; table is then
// untouched. The art is the bytes before the first byte 26 and before a SAUCE record
// and its comments (read from a regular file's end), up to the table's limits; what else
// the load learns is returned.
// `interrupted` is asked whenever a signal cuts the open or a read short; true abandons
// the load as a failure (see ArtFileReader).
ArtDetails loadArtFile(RecordTable& table, std::string_view name,
                       const ArtFileReader::Interrupted& interrupted = {},
                       const LoadRequest& request = {});

// Loads art that is already in memory (a pack's member) by the same rules as a file of
// those bytes: SAUCE read from their end, the same failures and limits. `name` is only
// kept in the details.
ArtDetails loadArtData(RecordTable& table, std::string_view name, std::string_view data,
                       const LoadRequest& request = {});

// Art whose bytes come a block at a time (a large pack member as it is decompressed), so
// that they are never held whole: loaded as a file of those bytes would be, its SAUCE record
// found in its last bytes, which a first pass over it kept.
struct StreamedArt {
  std::uint64_t size = 0;
  std::string head;           // the first 16 bytes, which tell its format, or all there are
  std::string tail;           // the last min(size, kSauceTailSize) bytes
  ByteReader::Source source;  // every byte again from the first
};
ArtDetails loadArtStream(RecordTable& table, std::string_view name, StreamedArt art,
                         const LoadRequest& request = {});

// The details of the named file without loading it: an empty file is fine here. Throws
// LoadFailure when it cannot be opened or read.
ArtDetails inspectArtFile(std::string_view name,
                          const ArtFileReader::Interrupted& interrupted = {});

// The records that a file holding data would load into: the same rules, SAUCE included,
// without a file.
// Empty data gives an empty table here; it is loadArtFile that refuses it.
[[nodiscard]] RecordTable splitIntoRecords(std::string_view data);

}  // namespace meriskad
