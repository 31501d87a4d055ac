/*
 * Encodes whole groups of three bytes as four characters each, then pads the one or two bytes left
 * over with '='.
 */
#include "graphics/Base64.hpp"

namespace meriskad {

std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  // Written as a sum because size() - 3 would wrap round for inputs shorter than three bytes.
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group =
        static_cast<std::uint32_t>(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]);
    for (int shift = 18; shift >= 0; shift -= 6)
      out += kAlphabet[(group >> shift) & 63];
  }
  const std::size_t left = bytes.size() - at;
  if (left > 0) {
    // Absent bytes count as zero bits: the single byte 0x4D becomes "TQ==".
    const std::uint32_t group =
        static_cast<std::uint32_t>(bytes[at] << 16 | (left == 2 ? bytes[at + 1] << 8 : 0));
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace meriskad
