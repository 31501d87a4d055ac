#include "console/ScrolledRows.hpp"

#include <algorithm>
#include <bit>
#include <cassert>

namespace meriskad {
namespace {

constexpr std::size_t wordsPerCell(bool twoWords) {
  return twoWords ? 2 : 1;
}

// A cell as one word, glyph in the low byte, then foreground, background and blink: the
// loops below then work on whole cells, and the compiler can take several at once.
std::uint32_t wordOf(const Cell& cell) {
  static_assert(sizeof(Cell) == 4);
  if constexpr (std::endian::native == std::endian::little)
    return std::bit_cast<std::uint32_t>(cell);
  return static_cast<std::uint32_t>(cell.glyph) | static_cast<std::uint32_t>(cell.foreground) << 8 |
         static_cast<std::uint32_t>(cell.background) << 16 |
         static_cast<std::uint32_t>(cell.blink) << 24;
}

// Where wordOf puts the bit that bit 15 of a two-byte cell holds.
constexpr int kBlinkBit = 24;
constexpr int kBrightBit = 19;  // the background's bright half

// Glyph and foreground as they are, the background's low three bits, and the high bit.
std::uint16_t packedWord(std::uint32_t cell, int highBit) {
  return static_cast<std::uint16_t>((cell & 0xFFF) | (cell >> 4 & 0x7000) |
                                    (cell >> highBit & 1) << 15);
}

}  // namespace

void ScrolledRows::push(std::span<const Cell> row) {
  const std::size_t recentRows =
      std::max<std::size_t>(kRecentCells / std::max<std::size_t>(row.size(), 1), 1);
  if (recent_.size() < recentRows) {
    recent_.emplace_back(row.begin(), row.end());
    return;
  }
  // The oldest of the recent rows is packed, and its cells take the new row.
  Row oldest = std::move(recent_.front());
  recent_.pop_front();
  pack(oldest);
  oldest.assign(row.begin(), row.end());
  recent_.push_back(std::move(oldest));
}

void ScrolledRows::pack(std::span<const Cell> row) {
  // Put together apart and added in one insert: a deque grown a word at a time pays for
  // every word's check of its block. Most rows have nothing past the 16 colours and no
  // bright background: their words are made in the same pass that finds that out.
  packing_.resize(row.size());
  // In blocks of a fixed length, which the compiler turns into vector instructions, and
  // the rest one at a time.
  constexpr std::size_t kBlock = 8;
  const std::size_t blocks = row.size() / kBlock * kBlock;
  std::uint32_t all = 0;
  for (std::size_t block = 0; block < blocks; block += kBlock) {
    for (std::size_t at = block; at < block + kBlock; ++at) {
      const std::uint32_t cell = wordOf(row[at]);
      all |= cell;
      packing_[at] = packedWord(cell, kBlinkBit);
    }
  }
  for (std::size_t at = blocks; at < row.size(); ++at) {
    const std::uint32_t cell = wordOf(row[at]);
    all |= cell;
    packing_[at] = packedWord(cell, kBlinkBit);
  }
  const bool pastSixteen = (all & 0x00F0F000) != 0;
  const bool blinks = (all & 0x01000000) != 0;
  const bool brightens = (all & 0x00080000) != 0;
  Form form = Form::highBitBlinks;
  if (pastSixteen || (blinks && brightens)) {
    form = Form::twoWords;
    packing_.resize(row.size() * 2);
    for (std::size_t at = 0; at < row.size(); ++at) {
      const std::uint32_t cell = wordOf(row[at]);
      packing_[2 * at] = static_cast<std::uint16_t>(cell & 0xFFFF);
      packing_[2 * at + 1] = static_cast<std::uint16_t>(cell >> 16 & 0x1FF);
    }
  } else if (brightens) {
    form = Form::highBitBrightens;
    for (std::size_t at = 0; at < row.size(); ++at)
      packing_[at] = packedWord(wordOf(row[at]), kBrightBit);
  }
  rows_.push_back({dropped_ + words_.size(), form});
  words_.insert(words_.end(), packing_.begin(), packing_.end());
}

void ScrolledRows::popFront() {
  assert(size() > 0);
  if (rows_.empty()) {
    recent_.pop_front();
    return;
  }
  rows_.pop_front();
  const std::uint64_t next = rows_.empty() ? dropped_ + words_.size() : rows_.front().start;
  const auto gone = static_cast<std::ptrdiff_t>(next - dropped_);
  words_.erase(words_.begin(), words_.begin() + gone);
  dropped_ = next;
}

void ScrolledRows::clear() {
  if (size() == 0) return;
  recent_.clear();
  recent_.shrink_to_fit();
  rows_.clear();
  rows_.shrink_to_fit();
  words_.clear();
  words_.shrink_to_fit();
  dropped_ = 0;
}

void ScrolledRows::copy(std::size_t index, std::size_t first, std::span<Cell> into) const {
  if (index >= rows_.size()) {
    const Row& cells = recent_[index - rows_.size()];
    std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(first), into.size(), into.begin());
    return;
  }
  const Entry& entry = rows_[index];
  const bool twoWords = entry.form == Form::twoWords;
  auto word = words_.begin() +
              static_cast<std::ptrdiff_t>(entry.start - dropped_ + first * wordsPerCell(twoWords));
  for (Cell& cell : into) {
    const std::uint16_t w = *word++;
    cell.glyph = static_cast<std::uint8_t>(w & 0xFF);
    if (twoWords) {
      const std::uint16_t second = *word++;
      cell.foreground = static_cast<std::uint8_t>(w >> 8);
      cell.background = static_cast<std::uint8_t>(second & 0xFF);
      cell.blink = (second & 0x100) != 0;
      continue;
    }
    const bool high = (w & 0x8000) != 0;
    cell.foreground = static_cast<std::uint8_t>(w >> 8 & 0xF);
    cell.background = static_cast<std::uint8_t>(
        (w >> 12 & 7) | (entry.form == Form::highBitBrightens && high) << 3);
    cell.blink = entry.form == Form::highBitBlinks && high;
  }
}

}  // namespace meriskad
