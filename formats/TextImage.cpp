/*
 * Holds picture cells as 16-bit values, glyph in the low byte and attribute in the high one, until
 * a cell does not convert. Each write tries packed() first; when that gives nothing, widen()
 * unpacks what is held and the write goes on in cells_. Later writes never go back to two bytes,
 * but clear() does.
 */
#include "formats/TextImage.hpp"

#include <algorithm>

namespace meriskad {

PictureCells::PictureCells(std::initializer_list<Cell> cells) {
  reserve(cells.size());
  for (const Cell& cell : cells)
    push_back(cell);
}

void PictureCells::reserve(std::size_t count) {
  reserved_ = std::max(reserved_, count);
  if (wide_)
    cells_.reserve(count);
  else
    packed_.reserve(count);
}

void PictureCells::clear() {
  packed_.clear();
  cells_.clear();
  highBit_ = HighBit::unused;
  wide_ = false;
}

Cell PictureCells::unpacked(std::uint16_t packed) const {
  const auto attribute = static_cast<std::uint8_t>(packed >> 8);
  Cell cell{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>(attribute & 0x0F),
            static_cast<std::uint8_t>((attribute >> 4) & 0x07), false};
  if ((attribute & 0x80) != 0) {
    if (highBit_ == HighBit::blink)
      cell.blink = true;
    else
      cell.background = static_cast<std::uint8_t>(cell.background | 8);
  }
  return cell;
}

// The first bright or blinking cell settles bit 7 until clear(), even if that cell is overwritten.
// Glyph 0x41, foreground 7, background 9 gives attribute 0x97, packed as 0x9741.
std::optional<std::uint16_t> PictureCells::packed(Cell cell) {
  if (cell.foreground > 15 || cell.background > 15) return std::nullopt;
  const bool bright = cell.background > 7;
  if (bright && cell.blink) return std::nullopt;
  if (bright || cell.blink) {
    const HighBit wanted = bright ? HighBit::brightBackground : HighBit::blink;
    if (highBit_ == HighBit::unused) highBit_ = wanted;
    if (highBit_ != wanted) return std::nullopt;
  }
  const int attribute =
      cell.foreground | (cell.background & 0x07) << 4 | (bright || cell.blink ? 0x80 : 0);
  return static_cast<std::uint16_t>(cell.glyph | attribute << 8);
}

// Relies on highBit_ still having the meaning the cells were packed with, since unpacked() reads
// bit 7 by it.
void PictureCells::widen() {
  std::vector<Cell> cells;
  cells.reserve(std::max(reserved_, packed_.size()));
  for (const std::uint16_t cell : packed_)
    cells.push_back(unpacked(cell));
  // The swap gives the two-byte storage back; clear() would keep its capacity.
  std::vector<std::uint16_t>().swap(packed_);
  cells_ = std::move(cells);
  wide_ = true;
}

void PictureCells::push_back(Cell cell) {
  if (!wide_) {
    if (const std::optional<std::uint16_t> two = packed(cell)) {
      packed_.push_back(*two);
      return;
    }
    widen();
  }
  cells_.push_back(cell);
}

void PictureCells::resize(std::size_t count, Cell blank) {
  if (count > size()) {
    if (!wide_) {
      if (const std::optional<std::uint16_t> two = packed(blank)) {
        packed_.resize(count, *two);
        return;
      }
      widen();
    }
    cells_.resize(count, blank);
    return;
  }
  // Shrinking ignores `blank` and keeps the current form.
  if (wide_)
    cells_.resize(count);
  else
    packed_.resize(count);
}

// `index` must be below size(), and stays right after widen(), which keeps the order.
void PictureCells::set(std::size_t index, Cell cell) {
  if (!wide_) {
    if (const std::optional<std::uint16_t> two = packed(cell)) {
      packed_[index] = *two;
      return;
    }
    widen();
  }
  cells_[index] = cell;
}

// Compares unpacked cells, so a packed picture can equal a wide one.
bool operator==(const PictureCells& a, const PictureCells& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::vector<Rgb> vgaPalette() {
  return {kVgaPalette.begin(), kVgaPalette.end()};
}

}  // namespace meriskad
