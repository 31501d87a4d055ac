/*
 * Converts member names between UTF-8 and code page 437, with a strict decoder under both the
 * UTF-8 test and the conversion to code page 437. A name already in the wanted encoding is copied
 * unchanged, so malformed bytes in it stay.
 */
#include "packs/MemberName.hpp"

#include <cstdint>
#include <optional>

#include "console/Cp437.hpp"

namespace meriskad {

namespace {

struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;  // 0: no well-formed character here
};

// Needs at least one byte, which both callers' loop conditions ensure. The bytes C3 A9 give 0x03,
// then (0x03 << 6) | 0x29 = 0xE9, length 2.
Decoded decodeOne(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t character = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, character = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, character = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, character = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (bytes.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    character = (character << 6) | (byte(i) & 0x3Fu);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end: C0 AF would come to 0x2F,
  // below the 0x80 that two bytes must reach.
  if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    return {};
  return {character, length};
}

}  // namespace

bool isNonAsciiUtf8(std::string_view bytes) {
  bool beyondAscii = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const Decoded d = decodeOne(bytes.substr(at));
    if (d.length == 0) return false;
    beyondAscii = beyondAscii || d.length > 1;
    at += d.length;
  }
  return beyondAscii;
}

std::string nameAsUtf8(std::string_view name, NameEncoding encoding) {
  if (encoding == NameEncoding::utf8) return std::string(name);
  std::string text;
  for (const char c : name)
    text += cp437ToUtf8(static_cast<std::uint8_t>(c));
  return text;
}

std::string nameAsCp437(std::string_view name, NameEncoding encoding) {
  if (encoding == NameEncoding::cp437) return std::string(name);
  std::string text;
  for (std::size_t at = 0; at < name.size();) {
    const Decoded d = decodeOne(name.substr(at));
    const int glyph = d.length == 0 ? -1 : cp437FromUnicode(d.character);
    text += glyph < 0 ? '?' : static_cast<char>(glyph);
    // A malformed byte yields one '?' and a step of one, so the loop always advances and picks up
    // at the next byte.
    at += d.length == 0 ? 1 : d.length;
  }
  return text;
}

}  // namespace meriskad
