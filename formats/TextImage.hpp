#pragma once
// A picture of character cells, as the image formats hold them: the cells in reading
// order with the colours, font and modes the file brings along. Plain data, no I/O.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/ScreenCells.hpp"
#include "console/VgaPalette.hpp"

namespace meriskad {

// A bitmap font the file carries: `glyphs` glyphs of `height` rows, one byte a row.
struct TextFont {
  int height = 16;
  int glyphs = 256;
  std::string bitmap;
  friend bool operator==(const TextFont&, const TextFont&) = default;
};

// A picture's cells, held in two bytes each while they fit a PC text attribute (16
// colours, and the blink bit or a bright background, the same one for the whole picture),
// as nearly every image format's do: half the memory of Cells. The first cell that does
// not fit (a colour past 15, TundraDraw's 24-bit ones) moves them all into Cells. Reads
// give Cells by value.
class PictureCells {
 public:
  PictureCells() = default;
  PictureCells(std::initializer_list<Cell> cells);

  std::size_t size() const { return wide_ ? cells_.size() : packed_.size(); }
  bool empty() const { return size() == 0; }
  // Room for `count` cells in the form they are held in, and in Cells should they move.
  void reserve(std::size_t count);
  void clear();
  void push_back(Cell cell);
  void resize(std::size_t count, Cell blank);
  void set(std::size_t index, Cell cell);
  Cell operator[](std::size_t index) const {
    return wide_ ? cells_[index] : unpacked(packed_[index]);
  }
  // Whether they are held as Cells: some cell did not fit two bytes.
  bool wide() const { return wide_; }

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = Cell;
    using pointer = void;
    using reference = Cell;
    Iterator() = default;
    Iterator(const PictureCells* cells, std::size_t at) : cells_(cells), at_(at) {}
    Cell operator*() const { return (*cells_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++at_;
      return was;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const PictureCells* cells_ = nullptr;
    std::size_t at_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

  friend bool operator==(const PictureCells& a, const PictureCells& b);

 private:
  // Bit 7 of a packed attribute: the blink bit, or a bright background.
  enum class HighBit : std::uint8_t { unused, blink, brightBackground };

  Cell unpacked(std::uint16_t packed) const;
  // The cell in two bytes, the high bit's meaning settled by it if need be; nothing when it
  // does not fit.
  std::optional<std::uint16_t> packed(Cell cell);
  void widen();

  std::vector<std::uint16_t> packed_;
  std::vector<Cell> cells_;
  std::size_t reserved_ = 0;
  HighBit highBit_ = HighBit::unused;
  bool wide_ = false;
};

struct TextImage {
  int width = 0;
  int height = 0;
  // width * height cells, row by row. A cell's colours are entries of `palette`; the
  // background is 0-7 with the blink bit, or 0-15 when iceColours is set.
  PictureCells cells;
  // The colours the cells' numbers stand for: the file's own, or the VGA's 16. TundraDraw
  // numbers the 24-bit colours it meets, so its palette can hold more than 16.
  std::vector<Rgb> palette;
  bool iceColours = false;
  // XBin's 512-character mode: the foreground's bright bit chose the font's second half.
  bool fiveTwelveCharacters = false;
  std::optional<TextFont> font;

  Cell at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * width + column)];
  }
};

// No image format holds more cells than this (4 MB of them): 10000 rows of 100 columns.
inline constexpr std::size_t kMaxImageCells = 1'000'000;

// The VGA's 16 colours as an image palette.
std::vector<Rgb> vgaPalette();

// A PC text attribute as a cell: foreground in the low nibble, background above it, and
// bit 7 blink or, with iCE colours, the background's bright bit.
constexpr Cell cellOf(std::uint8_t glyph, std::uint8_t attribute, bool iceColours) {
  Cell cell{glyph, static_cast<std::uint8_t>(attribute & 0x0F), 0, false};
  if (iceColours) {
    cell.background = static_cast<std::uint8_t>(attribute >> 4);
  } else {
    cell.background = static_cast<std::uint8_t>((attribute >> 4) & 0x07);
    cell.blink = (attribute & 0x80) != 0;
  }
  return cell;
}

}  // namespace meriskad
