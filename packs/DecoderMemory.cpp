#include "packs/DecoderMemory.hpp"

#include <limits>

namespace meriskad {

namespace {

constexpr std::uint64_t kTooMuch = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint16_t kLzma = 14;
constexpr std::uint16_t kXz = 95;
constexpr std::uint16_t kPpmd = 98;

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// An LZMA decoder: its dictionary and its literal coder's tables, 0x300 << (lc + lp)
// probabilities of two bytes each.
std::uint64_t lzmaMemory(std::uint8_t properties, std::uint64_t dictionary) {
  if (properties >= 9 * 5 * 5) return kTooMuch;
  const unsigned lc = properties % 9;
  const unsigned lp = (properties / 9) % 5;
  return dictionary + (std::uint64_t{0x300} << (lc + lp)) * 2;
}

// The xz block header's filter chain: its last filter is LZMA2 (or LZMA1) and holds the
// dictionary size.
std::optional<std::uint64_t> blockMemory(std::string_view header) {
  if (header.size() < 2) return kTooMuch;
  const std::uint8_t flags = byteAt(header, 1);
  std::size_t at = 2;
  const auto varint = [&]() -> std::optional<std::uint64_t> {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 63 && at < header.size(); shift += 7) {
      const std::uint8_t b = byteAt(header, at++);
      value |= std::uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) return value;
    }
    return std::nullopt;
  };
  if ((flags & 0x40) != 0 && !varint()) return kTooMuch;
  if ((flags & 0x80) != 0 && !varint()) return kTooMuch;
  std::optional<std::uint64_t> need;
  for (unsigned filter = 0; filter <= (flags & 0x03u); ++filter) {
    const std::optional<std::uint64_t> id = varint();
    const std::optional<std::uint64_t> size = varint();
    if (!id || !size || at + *size > header.size()) return kTooMuch;
    const std::string_view properties = header.substr(at, static_cast<std::size_t>(*size));
    at += static_cast<std::size_t>(*size);
    if (*id == 0x21) {  // LZMA2: one byte of dictionary size
      if (properties.size() != 1 || byteAt(properties, 0) > 40) return kTooMuch;
      const unsigned bits = byteAt(properties, 0);
      const std::uint64_t dictionary =
          bits == 40 ? 0xFFFFFFFFull : (std::uint64_t{2} | (bits & 1u)) << (bits / 2 + 11);
      need = lzmaMemory(4, dictionary);         // LZMA2 keeps lc + lp at most 4
    } else if (*id == 0x4000000000000001ull) {  // LZMA1
      if (properties.size() != 5) return kTooMuch;
      std::uint64_t dictionary = 0;
      for (std::size_t i = 4; i >= 1; --i)
        dictionary = (dictionary << 8) | byteAt(properties, i);
      need = lzmaMemory(byteAt(properties, 0), dictionary);
    }
  }
  return need;
}

}  // namespace

std::optional<std::uint64_t> xzStreamMemory(std::string_view bytes) {
  constexpr std::string_view kMagic(
      "\xFD"
      "7zXZ\0",
      6);
  constexpr std::size_t kStreamHeader = 12;
  if (!bytes.starts_with(kMagic)) return std::nullopt;
  if (bytes.size() < kStreamHeader + 1) return kTooMuch;
  const std::size_t blockHeader = (std::size_t{byteAt(bytes, kStreamHeader)} + 1) * 4;
  if (byteAt(bytes, kStreamHeader) == 0) return 0;  // no block: the index at once
  return blockMemory(bytes.substr(kStreamHeader, blockHeader));
}

std::optional<std::uint64_t> zipMethodMemory(std::uint16_t method, std::string_view streamStart) {
  switch (method) {
    case kPpmd: {
      // Two bytes: order - 1 in 4 bits, then the model's size in MiB - 1 in 8.
      if (streamStart.size() < 2) return kTooMuch;
      const unsigned parameters =
          unsigned{byteAt(streamStart, 0)} | unsigned{byteAt(streamStart, 1)} << 8;
      return (std::uint64_t{(parameters >> 4) & 0xFFu} + 1) << 20;
    }
    case kLzma: {
      // Version (2 bytes), the properties' size (2), then lc/lp/pb and the dictionary size.
      if (streamStart.size() < 9) return kTooMuch;
      std::uint64_t dictionary = 0;
      for (std::size_t i = 8; i >= 5; --i)
        dictionary = (dictionary << 8) | byteAt(streamStart, i);
      return lzmaMemory(byteAt(streamStart, 4), dictionary);
    }
    case kXz: {
      const std::optional<std::uint64_t> need = xzStreamMemory(streamStart);
      return need ? need : kTooMuch;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace meriskad
