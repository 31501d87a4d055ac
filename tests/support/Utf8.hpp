#pragma once
// Writes a character as UTF-8, all four lengths, for fixtures and test parsers that
// must not lean on the program's own encoder.

#include <string>

namespace meriskad::testing {

inline void appendUtf8(std::string& out, char32_t c) {
  const auto put = [&](unsigned b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace meriskad::testing
