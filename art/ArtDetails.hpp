#pragma once
// What a load learns about an art file beside its records, and the choices that decide
// how it is replayed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/Sauce.hpp"
#include "console/IceColours.hpp"
#include "console/VgaPalette.hpp"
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
  // The stream formats: whether the art has xterm's 256-colour or 24-bit SGRs, and the RGB
  // colours they name past the 16, numbered from 16 in the order they first come.
  bool extendedSgrs = false;
  std::vector<Rgb> extendedColours;
};

}  // namespace meriskad
