/*
 * Turns PCBoard's @ codes into ANSI sequences. translatePcBoard copies the text up to each @, lets
 * translateCode read what starts there, and stops once appendWithin returns false for the limit.
 */
#include <optional>

#include "formats/StreamParts.hpp"
#include "formats/StreamReaders.hpp"

namespace meriskad {
namespace {

std::optional<std::uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// The code at the front of `rest` (which starts with "@") as ANSI, with how many bytes
// it took; nothing when it is no code and the "@" is a character.
std::optional<std::size_t> translateCode(std::string_view rest, std::string& code) {
  if (rest.starts_with("@@")) {
    code = std::string("@");  // a new string: GCC 12 misreads assigning a literal at -O3
    return 2;
  }
  if (rest.size() >= 4 && rest[1] == 'X') {
    const auto background = hexDigit(rest[2]);
    const auto foreground = hexDigit(rest[3]);
    if (!background || !foreground) return std::nullopt;
    code.clear();
    // "@X1F" gives background 1 and foreground 15, so attribute 0x1F.
    appendAttributeSgr(code, static_cast<std::uint8_t>((*background << 4) | *foreground));
    return 4;
  }
  if (rest.starts_with("@CLS@")) {
    code = std::string("\x1b[2J");
    return 5;
  }
  if (rest.starts_with("@POS:")) {
    const std::size_t end = rest.find('@', 5);
    // One to three characters may stand before the closing @: in "@POS:12@" it is at 7.
    if (end == std::string_view::npos || end == 5 || end > 8) return std::nullopt;
    int column = 0;
    for (const char c : rest.substr(5, end - 5)) {
      if (c < '0' || c > '9') return std::nullopt;
      column = column * 10 + (c - '0');
    }
    code = std::string("\r");
    // The move is relative to column 1, so column 20 becomes a step of 19. Columns 0 and 1 need
    // just the return, as terminals take a count of 0 for 1.
    if (column > 1) code += "\x1b[" + std::to_string(column - 1) + "C";
    return end + 1;
  }
  return std::nullopt;
}

}  // namespace

TranslatedStream translatePcBoard(std::string_view bytes, std::size_t limit) {
  TranslatedStream result;
  std::string code;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t at = bytes.find('@', i);
    const std::string_view plain = bytes.substr(i, at == std::string_view::npos ? at : at - i);
    if (!appendWithin(result.bytes, plain, limit)) break;
    if (at == std::string_view::npos) break;
    const std::optional<std::size_t> taken = translateCode(bytes.substr(at), code);
    if (!appendWithin(result.bytes, taken ? std::string_view(code) : "@", limit)) break;
    // An @ that opens no code moves on by one byte alone, so a code behind it is still found: in
    // "@POS:@X07" the first @ is text and @X07 sets the colour.
    i = at + (taken ? *taken : 1);
  }
  return result;
}

}  // namespace meriskad
