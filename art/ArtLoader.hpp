#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "art/ArtFileReader.hpp"
#include "art/LoadFailure.hpp"
#include "art/RecordTable.hpp"
#include "art/Sauce.hpp"
#include "formats/ArtFormat.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {

// How the art's line ends are replayed. DOS art ends its lines with CR LF, and a lone LF
// keeps the column; art that holds LF but not a single CR lost its CRs on the way (a Unix
// copy, a mail), and each of its LFs also starts the line.
enum class LineEnds { dos, lineFeedOnly };

// What a load learns about the file beside its records.
struct ArtDetails {
  std::string fileName;        // as it was given
  std::uint64_t fileSize = 0;  // as the file system says; the bytes read for a pipe
  std::optional<SauceRecord> sauce;
  LineEnds lineEnds = LineEnds::dos;
  ArtFormat format = ArtFormat::ansi;
  // UTF-8 art: the characters code page 437 has no glyph for, drawn as "?".
  std::size_t unmappedCharacters = 0;
  // An image format's picture, whose cells the replay shows in place of the records
  // (the table is then empty); none for the stream formats.
  std::shared_ptr<const TextImage> picture;
};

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

// Reads the named file into table, or into the details' picture for an image format. Its
// format is the request's, else its SAUCE record's, else its extension's, else its content's:
// the stream formats other than ANSI are translated into the console bytes of the table, the
// image formats read as a picture. A file that is not what its format says is a LoadFailure.
// The name is opened exactly as given; if no such file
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

// The details of the named file without loading it: an empty file is fine here. Throws
// LoadFailure when it cannot be opened or read.
ArtDetails inspectArtFile(std::string_view name,
                          const ArtFileReader::Interrupted& interrupted = {});

// The records that a file holding data would load into: the same rules, SAUCE included,
// without a file.
// Empty data gives an empty table here; it is loadArtFile that refuses it.
[[nodiscard]] RecordTable splitIntoRecords(std::string_view data);

}  // namespace meriskad
