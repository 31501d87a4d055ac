#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "console/Cp437.hpp"
#include "formats/StreamReaders.hpp"

namespace meriskad {
namespace {

// The glyphs whose bytes the console acts on instead of drawing (bell, backspace, tab,
// line feed, carriage return, escape): in a stream they would move the cursor or start a
// sequence, so they have no byte to go back to.
constexpr bool actedOn(std::size_t byte) {
  return byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A || byte == 0x0D ||
         byte == 0x1B;
}

// Unicode characters and the code page 437 bytes that draw them, sorted for lookup.
constexpr auto kUnicodeToCp437 = [] {
  std::array<std::pair<char32_t, std::uint8_t>, 256> table{};
  for (std::size_t i = 0; i < 256; ++i)
    table[i] = {actedOn(i) ? U'\0' : kCp437ToUnicode[i], static_cast<std::uint8_t>(i)};
  std::sort(table.begin(), table.end());
  return table;
}();

std::optional<std::uint8_t> cp437Of(char32_t c) {
  const auto found = std::lower_bound(kUnicodeToCp437.begin(), kUnicodeToCp437.end(),
                                      std::pair<char32_t, std::uint8_t>{c, 0});
  if (c == 0 || found == kUnicodeToCp437.end() || found->first != c) return std::nullopt;
  return found->second;
}

struct Decoded {
  char32_t character;
  std::size_t length;  // 0: not a well-formed character
};

// The UTF-8 character at the front of `bytes`; overlong forms and surrogates are not.
Decoded decodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t c = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (bytes.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

bool isBoxOrBlock(char32_t c) {
  return c >= 0x2500 && c <= 0x259F;
}

}  // namespace

bool looksLikeUtf8Art(std::string_view bytes) {
  bool drawing = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Decoded d = decodeUtf8(bytes.substr(i));
    if (d.length == 0) return false;
    drawing = drawing || isBoxOrBlock(d.character);
    i += d.length;
  }
  return drawing;
}

TranslatedStream translateUtf8(std::string_view bytes, std::size_t limit) {
  TranslatedStream result;
  for (std::size_t i = 0; i < bytes.size() && result.bytes.size() < limit;) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      result.bytes += bytes[i++];
      continue;
    }
    const Decoded d = decodeUtf8(bytes.substr(i));
    const std::optional<std::uint8_t> glyph = d.length ? cp437Of(d.character) : std::nullopt;
    if (!glyph) ++result.unmappedCharacters;
    result.bytes += static_cast<char>(glyph.value_or('?'));
    i += d.length ? d.length : 1;
  }
  return result;
}

}  // namespace meriskad
