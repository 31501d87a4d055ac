#include <unordered_map>

#include "console/ColourTable.hpp"

#include "formats/ImageParts.hpp"
#include "formats/ImageReaders.hpp"

namespace meriskad {
namespace {

constexpr std::string_view kTundraMagic = "\x18TUNDRA24";

// A plain byte with one of these values is taken as a command, so such a glyph can be drawn only
// as the one following a colour command.
enum TundraCommand : std::uint8_t {
  position = 1,
  foreground = 2,
  background = 4,
  bothColours = 6,
};

// Cells hold a colour number in one byte, so this cap must not exceed 256.
constexpr std::size_t kMaxColours = ColourTable::kMaxColours;

// Numbers the 24-bit colours as they come, after the VGA's 16, so a colour that is a VGA
// one keeps its PC number; past 255 colours a new one takes the nearest number there is.
class ColourNumbers {
 public:
  explicit ColourNumbers(std::vector<Rgb>& palette) : palette_(palette) {
    for (std::size_t i = 0; i < palette_.size(); ++i)
      numbers_.emplace(key(palette_[i]), i);
  }

  std::uint8_t numberOf(Rgb colour) {
    const auto found = numbers_.find(key(colour));
    if (found != numbers_.end()) return static_cast<std::uint8_t>(found->second);
    // The substitute is not remembered, so the same colour is searched for again each time it
    // comes.
    if (palette_.size() == kMaxColours) return nearest(colour);
    palette_.push_back(colour);
    numbers_.emplace(key(colour), palette_.size() - 1);
    return static_cast<std::uint8_t>(palette_.size() - 1);
  }

 private:
  static std::uint32_t key(Rgb c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
  }

  // Compares squared distances in RGB; on a tie the lower number wins.
  std::uint8_t nearest(Rgb colour) const {
    const auto distance = [&](Rgb c) {
      const int dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b;
      return dr * dr + dg * dg + db * db;
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < palette_.size(); ++i)
      if (distance(palette_[i]) < distance(palette_[best])) best = i;
    return static_cast<std::uint8_t>(best);
  }

  std::vector<Rgb>& palette_;
  std::unordered_map<std::uint32_t, std::size_t> numbers_;
};

// A colour is four bytes: one unused, then red, green and blue.
Rgb readColour(ByteReader& reader) {
  reader.byte();
  const std::uint8_t r = reader.byte();
  const std::uint8_t g = reader.byte();
  return Rgb{r, g, reader.byte()};
}

}  // namespace

TextImage readTundraDraw(ByteReader& reader, int width) {
  if (reader.take(kTundraMagic.size()) != kTundraMagic) throw FormatError("no TundraDraw header");
  if (width <= 0) throw FormatError("the picture has no width");
  const auto columns = static_cast<std::size_t>(width);
  const std::size_t maxRows = kMaxImageCells / columns;
  if (maxRows == 0) throw FormatError("the picture is too wide");

  TextImage image;
  image.width = width;
  // Room for the largest picture: the pages no row reaches cost nothing, and growing as
  // rows come would copy the cells and hold them twice at once.
  image.cells.reserve(maxRows * columns);
  image.palette = vgaPalette();
  image.iceColours = true;  // a background is a colour of its own, never blink
  ColourNumbers colours(image.palette);
  Cell pen{' ', 7, 0, false};
  std::size_t row = 0, column = 0;
  const Cell blank{' ', 7, 0, false};
  while (!reader.atEnd()) {
    std::uint8_t glyph = reader.byte();
    switch (glyph) {
      case position:
        row = reader.bigEndian32();
        column = reader.bigEndian32();
        if (row >= maxRows || column >= columns) throw FormatError("a position off the picture");
        continue;
      case foreground:
        glyph = reader.byte();
        pen.foreground = colours.numberOf(readColour(reader));
        break;
      case background:
        glyph = reader.byte();
        pen.background = colours.numberOf(readColour(reader));
        break;
      case bothColours:
        glyph = reader.byte();
        pen.foreground = colours.numberOf(readColour(reader));
        pen.background = colours.numberOf(readColour(reader));
        break;
      default:
        break;
    }
    if (column == columns) {
      column = 0;
      ++row;
    }
    if (row >= maxRows) break;  // rows beyond the largest picture are dropped
    if (image.cells.size() < (row + 1) * columns) image.cells.resize((row + 1) * columns, blank);
    pen.glyph = glyph;
    image.cells.set(row * columns + column, pen);
    ++column;
  }
  if (image.cells.empty()) throw FormatError("the picture has no cells");
  image.height = static_cast<int>(image.cells.size() / columns);
  return image;
}

}  // namespace meriskad
