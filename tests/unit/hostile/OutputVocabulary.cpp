/*
 * Walks terminal output from the left, one sequence at a time, and reports the offset where
 * something outside a small fixed vocabulary begins. The first byte of each step picks the reader:
 * CR, LF, BS and BEL count as one byte, ESC goes to the CSI reader and the rest to the glyph
 * reader. A reader returns the length it accepted, or 0 to refuse, so a sequence passes whole or
 * not at all.
 */
#include "tests/unit/hostile/OutputVocabulary.hpp"

#include <algorithm>
#include <vector>

#include "console/Cp437.hpp"

namespace meriskad::testing {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// "n;n;..." with every field non-empty, as the renderer writes numbers.
std::optional<std::vector<long>> numbersOf(std::string_view text) {
  std::vector<long> numbers;
  // No parameters at all is valid and gives an empty list, while an empty field beside a semicolon
  // is refused below.
  if (text.empty()) return numbers;
  long value = 0;
  // Counts the digits of the current field; the limit of six keeps value at 999999 or less, so it
  // cannot overflow.
  std::size_t digits = 0;
  // Runs one step past the text so that its end closes the last field as a semicolon would: "12;5"
  // stores 12 at i = 2 and 5 at i = 4.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (digits == 0) return std::nullopt;
      numbers.push_back(value);
      value = 0;
      digits = 0;
    } else if (isDigit(text[i]) && digits < 6) {
      value = value * 10 + (text[i] - '0');
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

bool inRange(long n, long low, long high) {
  return n >= low && n <= high;
}

bool renditionAllowed(const std::vector<long>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == 38 || p[i] == 48) {  // 24-bit colour: 2;r;g;b must follow
      if (i + 4 >= p.size() || p[i + 1] != 2) return false;
      if (!std::all_of(p.begin() + static_cast<std::ptrdiff_t>(i + 2),
                       p.begin() + static_cast<std::ptrdiff_t>(i + 5),
                       [](long c) { return inRange(c, 0, 255); }))
        return false;
      // Moves to the blue value; the loop's own increment then reaches the next parameter.
      i += 4;
    } else if (!(p[i] == 0 || p[i] == 5 || p[i] == 22 || p[i] == 25 || inRange(p[i], 30, 37) ||
                 inRange(p[i], 40, 47) || inRange(p[i], 90, 97))) {
      return false;
    }
  }
  return true;
}

bool csiAllowed(std::string_view body, char final) {
  if (!body.empty() && body[0] == '?')
    return (final == 'h' || final == 'l') && (body == "?25" || body == "?7");
  const auto numbers = numbersOf(body);
  if (!numbers) return false;
  const bool positive =
      std::all_of(numbers->begin(), numbers->end(), [](long n) { return n >= 1; });
  switch (final) {
    case 'H':
      return numbers->size() <= 2 && positive;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'X':  // erase cells at the cursor
      return numbers->size() <= 1 && positive;
    case 'm':
      return renditionAllowed(*numbers);
    case 'J':
      // Compares the text, not the number, so "02" is refused too.
      return body == "2";
    case 'r':  // a scrolling region over the picture's top rows, or the whole screen again
      return numbers->empty() ||
             (numbers->size() == 2 && (*numbers)[0] == 1 && inRange((*numbers)[1], 2, 25));
    default:
      return false;
  }
}

// ESC "[" then parameter bytes, then one final byte.
std::size_t csiLength(std::string_view rest) {
  if (rest.size() < 3 || rest[1] != '[') return 0;
  std::size_t end = 2;
  while (end < rest.size() && (isDigit(rest[end]) || rest[end] == ';' || rest[end] == '?'))
    ++end;
  if (end == rest.size()) return 0;
  return csiAllowed(rest.substr(2, end - 2), rest[end]) ? end + 1 : 0;
}

bool isCp437Glyph(char32_t c) {
  return std::find(kCp437ToUnicode.begin(), kCp437ToUnicode.end(), c) != kCp437ToUnicode.end();
}

// One code page 437 glyph in shortest UTF-8; never a control character.
std::size_t glyphLength(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead >= 0x20 && lead < 0x7F) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0Fu;
  } else {
    return 0;
  }
  if (rest.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(rest[i]);
    if ((next & 0xC0) != 0x80) return 0;
    c = c << 6 | (next & 0x3Fu);
  }
  // A three-byte form must need three bytes: E0 9F BF decodes to 0x7FF, which fits in two, and is
  // refused.
  const bool shortest = length == 2 ? c >= 0x80 : c >= 0x800;
  return shortest && isCp437Glyph(c) ? length : 0;
}

}  // namespace

std::optional<std::size_t> firstForeignByte(std::string_view output) {
  for (std::size_t at = 0; at < output.size();) {
    const std::string_view rest = output.substr(at);
    std::size_t length = 0;
    if (rest[0] == '\r' || rest[0] == '\n' || rest[0] == '\b' || rest[0] == '\a') {
      length = 1;
    } else if (rest[0] == '\x1b') {
      length = csiLength(rest);
    } else {
      length = glyphLength(rest);
    }
    // Returning here also keeps the loop finite, since a length of 0 would never move it on.
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

}  // namespace meriskad::testing
