#include "tests/vterm/TerminalVocabulary.hpp"

#include <charconv>
#include <vector>

#include "console/Cp437.hpp"
#include "console/Renderer.hpp"
#include "console/ScreenCells.hpp"
#include "console/TerminalProfile.hpp"

namespace meriskad::test {
namespace {

// The numbers of a CSI parameter string; nothing when it is not plain "n;n;...".
std::optional<std::vector<int>> parseNumbers(std::string_view params) {
  std::vector<int> numbers;
  if (params.empty()) return numbers;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(params.find(';', start), params.size());
    int value = 0;
    const char* first = params.data() + start;
    const char* last = params.data() + end;
    const auto [ptr, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc{} || ptr != last) return std::nullopt;
    numbers.push_back(value);
    if (end == params.size()) return numbers;
    start = end + 1;
  }
}

bool validRendition(const std::vector<int>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int n = p[i];
    if (n == 38 || n == 48) {
      if (i + 4 >= p.size() || p[i + 1] != 2) return false;
      for (std::size_t k = i + 2; k <= i + 4; ++k)
        if (p[k] < 0 || p[k] > 255) return false;
      i += 4;
      continue;
    }
    const bool allowed = n == 0 || n == 5 || n == 7 || n == 22 || n == 25 || n == 27 ||
                         (n >= 30 && n <= 37) || (n >= 40 && n <= 47) || (n >= 90 && n <= 97) ||
                         (n >= 100 && n <= 107);
    if (!allowed) return false;
  }
  return true;
}

bool validCsi(bool isPrivate, std::string_view params, char final,
              const TerminalAbilities& abilities) {
  if (isPrivate) return (final == 'h' || final == 'l') && (params == "25" || params == "7");
  const auto numbers = parseNumbers(params);
  if (!numbers) return false;
  const auto positive = [&] {
    for (const int n : *numbers)
      if (n < 1) return false;
    return true;
  };
  switch (final) {
    case 'H':
      return numbers->size() <= 2 && positive();
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      return numbers->size() <= 1 && positive();
    case 'X':
      return abilities.erasesInColour() && numbers->size() <= 1 && positive();
    case 'm':
      return validRendition(*numbers);
    case 'J':
      return params == "2";
    case 'r':  // a scrolling region inside the picture, or back to the whole screen
      if (!abilities.scrollRegions) return false;
      return numbers->empty() || (numbers->size() == 2 && (*numbers)[0] == 1 && (*numbers)[1] > 1 &&
                                  (*numbers)[1] <= kScreenRows);
    default:
      return false;
  }
}

// Length of the CSI sequence at the start of `bytes` when it is one of ours, else 0.
std::size_t ourCsiLength(std::string_view bytes, const TerminalAbilities& abilities) {
  if (bytes.size() < 3 || bytes[1] != '[') return 0;
  const bool isPrivate = bytes[2] == '?';
  std::size_t i = isPrivate ? 3 : 2;
  const std::size_t paramsStart = i;
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';'))
    ++i;
  if (i == bytes.size()) return 0;
  return validCsi(isPrivate, bytes.substr(paramsStart, i - paramsStart), bytes[i], abilities)
             ? i + 1
             : 0;
}

// Length of the UTF-8 code page 437 glyph at the start of `bytes`, else 0.
std::size_t glyphLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || length > bytes.size()) return 0;
  char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3Fu);
  }
  if (c < 0x20 || c == 0x7F) return 0;
  // Only the glyphs that code page 437 has, and only in their shortest form.
  if (cp437FromUnicode(c) < 0 || encodeUtf8(c).view() != bytes.substr(0, length)) return 0;
  return length;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Length of the palette sequence at the start of `bytes` when it is one of ours, else 0:
// OSC 4 with entries "n;rgb:rr/gg/bb" for n from 0 to 15, or OSC 104, each ended by ST;
// or the Linux console's ESC ] P nrrggbb and ESC ] R.
std::size_t ourPaletteLength(std::string_view bytes) {
  constexpr std::string_view kReset = "\x1b]104\x1b\\", kConsoleReset = "\x1b]R";
  if (bytes.starts_with(kReset)) return kReset.size();
  // OSC 104 ; n ST for one entry, n from 0 to 15.
  if (bytes.starts_with("\x1b]104;")) {
    std::size_t end = 6;
    int entry = 0;
    while (end < bytes.size() && end < 8 && bytes[end] >= '0' && bytes[end] <= '9')
      entry = entry * 10 + (bytes[end++] - '0');
    if (end == 6 || entry > 15 || !bytes.substr(end).starts_with("\x1b\\")) return 0;
    return end + 2;
  }
  if (bytes.starts_with(kConsoleReset)) return kConsoleReset.size();
  if (bytes.starts_with("\x1b]P")) {
    if (bytes.size() < 10) return 0;
    for (std::size_t i = 3; i < 10; ++i)
      if (!isHexDigit(bytes[i])) return 0;
    return 10;
  }
  if (!bytes.starts_with("\x1b]4;")) return 0;
  std::size_t i = 4;
  while (true) {
    const std::size_t end = bytes.find(';', i);
    if (end == std::string_view::npos) return 0;
    const auto entry = parseNumbers(bytes.substr(i, end - i));
    if (!entry || entry->size() != 1 || (*entry)[0] < 0 || (*entry)[0] > 15) return 0;
    const std::string_view colour = bytes.substr(end + 1, 12);
    if (colour.size() < 12 || !colour.starts_with("rgb:") || colour[6] != '/' || colour[9] != '/')
      return 0;
    for (const std::size_t k : {4u, 5u, 7u, 8u, 10u, 11u})
      if (!isHexDigit(colour[k])) return 0;
    i = end + 13;
    if (bytes.substr(i, 2) == "\x1b\\") return i + 2;
    if (i >= bytes.size() || bytes[i] != ';') return 0;
    ++i;
  }
}

std::string describe(std::string_view output, std::size_t at) {
  std::string shown;
  for (const char byte : output.substr(at, 12)) {
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x20 && b < 0x7F) {
      shown.push_back(byte);
    } else {
      constexpr std::string_view hex = "0123456789ABCDEF";
      shown += "\\x";
      shown.push_back(hex[b >> 4]);
      shown.push_back(hex[b & 15]);
    }
  }
  return "foreign bytes at offset " + std::to_string(at) + ": " + shown;
}

}  // namespace

std::optional<std::string> findForeignSequence(std::string_view output,
                                               TerminalAbilities abilities) {
  std::size_t at = 0;
  while (at < output.size()) {
    const std::string_view rest = output.substr(at);
    std::size_t length = 0;
    switch (rest[0]) {
      case '\r':
      case '\n':
      case '\b':
      case '\a':
        length = 1;
        break;
      case '\x1b':
        length = rest.size() > 1 && rest[1] == ']' ? ourPaletteLength(rest)
                                                   : ourCsiLength(rest, abilities);
        // Reverse index, only for the scrolling region's scroll down.
        if (rest.starts_with("\x1bM") && abilities.scrollRegions && abilities.reverseIndex)
          length = 2;
        // The mouse reports go on and off in the SGR form only, both modes at once.
        for (const std::string_view mode :
             {Renderer::mouseWheelOn, Renderer::mouseWheelOff, Renderer::frameStart,
              Renderer::frameEnd, kStartQuestions})
          if (rest.starts_with(mode)) length = mode.size();
        break;
      default:
        length = glyphLength(rest);
    }
    if (length == 0) return describe(output, at);
    at += length;
  }
  return std::nullopt;
}

int rowsScrolledByRegion(std::string_view output) {
  // The renderer's scroll: CSI 1;b r, CSI b H, one LF a row, CSI r.
  constexpr std::string_view kStart = "\x1b[1;";
  int rows = 0;
  for (std::size_t at = output.find(kStart); at != std::string_view::npos;
       at = output.find(kStart, at + 1)) {
    std::size_t i = at + kStart.size();
    while (i < output.size() && output[i] >= '0' && output[i] <= '9')
      ++i;
    if (i >= output.size() || output[i] != 'r') continue;
    // The move to the region's bottom row follows at once; a scroll down has none.
    if (output.substr(i + 1, 2) != "\x1b[") continue;
    std::size_t move = i + 3;
    while (move < output.size() && output[move] >= '0' && output[move] <= '9')
      ++move;
    if (move >= output.size() || output[move] != 'H') continue;
    std::size_t lineFeeds = move + 1;
    while (lineFeeds < output.size() && output[lineFeeds] == '\n')
      ++lineFeeds;
    if (output.substr(lineFeeds, 3) == "\x1b[r") rows += static_cast<int>(lineFeeds - move - 1);
  }
  return rows;
}

}  // namespace meriskad::test
