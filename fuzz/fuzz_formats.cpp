// Every format's reader on any bytes, the reader picked by the first byte: a picture comes
// back whole (its size, every cell's colours inside its palette) or the bytes are refused
// with a FormatError, never a read out of bounds or an endless loop; a translation never
// outgrows its limit. Small pictures are then replayed and must leave their last cell drawn.

#include <string>

#include "console/Console.hpp"
#include "formats/ArtFormat.hpp"
#include "formats/FormatError.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad::fuzz {
namespace {

constexpr int kFormats = static_cast<int>(ArtFormat::tundraDraw) + 1;
constexpr std::size_t kLimit = 64 * 1024;

// Random bytes rarely begin with a header: the second byte may plant the format's own.
std::string withHeader(ArtFormat format, std::string_view rest, bool plant) {
  if (!plant) return std::string(rest);
  switch (format) {
    case ArtFormat::xBin:
      return "XBIN\x1a" + std::string(rest);
    case ArtFormat::iceDraw:
      return "\x04"
             "1.4" +
             std::string(rest);
    case ArtFormat::tundraDraw:
      return "\x18TUNDRA24" + std::string(rest);
    default:
      return std::string(rest);
  }
}

void checkPicture(const TextImage& picture) {
  check(picture.width > 0 && picture.height > 0, "a picture of no size");
  check(picture.cells.size() ==
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
        "cells and size disagree");
  check(picture.cells.size() <= kMaxImageCells, "more cells than any picture may have");
  check(picture.palette.size() >= 16 && picture.palette.size() <= ColourTable::kMaxColours,
        "a palette of the wrong size");
  for (const Cell& cell : picture.cells) {
    check(cell.foreground < picture.palette.size() && cell.background < picture.palette.size(),
          "a colour outside the palette");
    check(picture.iceColours || picture.palette.size() > 16 || cell.background < 8,
          "a bright background in a picture that blinks");
  }
}

void replaySmall(const TextImage& picture) {
  if (picture.cells.size() > 4000) return;
  testing::SimulatedPlatform platform;
  Console console(platform);
  PaceValue pace(PaceValue::kFastest);
  check(replayPicture(console, picture, pace) == PassOutcome::completed, "replay did not end");
  const int lastRow = std::min(picture.height, kScreenRows);
  const int lastColumn = std::min(picture.width, kScreenColumns);
  const Cell& last = picture.at(picture.height - 1, lastColumn - 1);
  check(console.screen().at(lastRow, lastColumn).glyph == last.glyph, "last cell not drawn");
}

}  // namespace

void formatsOneInput(std::string_view data) {
  ChoiceReader choices(data);
  const auto format = static_cast<ArtFormat>(choices.between(0, kFormats - 1));
  const std::uint8_t setting = choices.byte();
  const std::string bytes =
      withHeader(format, data.substr(std::min<std::size_t>(2, data.size())), (setting & 1) != 0);
  if (!isImageFormat(format)) {
    const TranslatedStream stream = translateStream(format, bytes, kLimit);
    check(stream.bytes.size() <= kLimit, "a translation past its limit");
    check(stream.unmappedCharacters <= bytes.size(), "more unmapped characters than bytes");
    return;
  }
  ImageSettings settings;
  settings.width = setting >> 1;  // 0 takes the format's own width
  settings.iceColours = (setting & 0x40) != 0;
  try {
    const TextImage picture = readImage(format, bytes, settings);
    checkPicture(picture);
    replaySmall(picture);
  } catch (const FormatError&) {
  }
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::formatsOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
