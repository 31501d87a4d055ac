#include "console/PrintableText.hpp"

#include <cstddef>
#include <cstdint>

namespace meriskad {
namespace {

// The length of the UTF-8 sequence at the front of `text` when it is one printable
// character, else 0. C0 and C1 controls, DEL and the bidirectional controls (which can
// reorder what is shown around them) do not count as printable.
std::size_t printableSequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  const bool control = c < 0xA0 || c == 0x200E || c == 0x200F || c == 0x061C ||
                       (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                       c == 0x2028 || c == 0x2029;
  if (overlong || surrogate || control || c > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string printableText(std::string_view bytes) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string printable;
  while (!bytes.empty()) {
    const std::size_t length = printableSequenceLength(bytes);
    if (length > 0) {
      printable.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes.front());
    printable.append("\\x").push_back(kHex[byte >> 4]);
    printable.push_back(kHex[byte & 15]);
    bytes.remove_prefix(1);
  }
  return printable;
}

}  // namespace meriskad
