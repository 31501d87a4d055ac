#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace meriskad {

// The SGR that sets the pen to a PC text attribute: foreground in the low nibble,
// background above it, bit 7 blink (a bright background with iCE colours).
inline void appendAttributeSgr(std::string& out, std::uint8_t attribute) {
  // ANSI numbers colours red-first, the PC blue-first.
  static constexpr std::array<char, 8> kAnsiDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};
  out += "\x1b[0";
  if (attribute & 0x08) out += ";1";
  if (attribute & 0x80) out += ";5";
  out += ";3";
  out += kAnsiDigit[attribute & 0x07];
  out += ";4";
  out += kAnsiDigit[(attribute >> 4) & 0x07];
  out += 'm';
}

// Appends as much of `bytes` as `limit` leaves room for; false once the output is full.
inline bool appendWithin(std::string& out, std::string_view bytes, std::size_t limit) {
  const std::size_t room = limit > out.size() ? limit - out.size() : 0;
  out.append(bytes.substr(0, room));
  return bytes.size() <= room;
}

}  // namespace meriskad
