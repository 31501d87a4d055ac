#include "formats/StreamParts.hpp"
#include "formats/StreamReaders.hpp"

namespace meriskad {
namespace {

constexpr char kClearScreen = 0x0C;  // ^L
constexpr char kRepeat = 0x19;       // ^Y
constexpr char kCommand = 0x16;      // ^V
constexpr char kEndOfFile = 0x1A;    // ^Z, where a command may start; inside one an argument

// After ^L the attribute is 3, cyan on black, as Avatar/0 has it.
constexpr std::uint8_t kAttributeAfterClear = 0x03;

}  // namespace

TranslatedStream translateAvatar(std::string_view bytes, std::size_t limit) {
  TranslatedStream result;
  std::string& out = result.bytes;
  std::string code;
  // A command cut short by the end of the file is dropped, as a terminal would never see it.
  const auto argument = [&](std::size_t at) -> int {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1;
  };
  std::size_t i = 0;
  bool room = true;
  while (i < bytes.size() && room) {
    const char byte = bytes[i];
    if (byte == kEndOfFile) break;
    code.clear();
    std::size_t taken = 1;
    if (byte == kClearScreen) {
      code = "\x1b[2J";
      appendAttributeSgr(code, kAttributeAfterClear);
    } else if (byte == kRepeat) {
      const int glyph = argument(i + 1), count = argument(i + 2);
      if (count < 0) break;
      code.assign(static_cast<std::size_t>(count), static_cast<char>(glyph));
      taken = 3;
    } else if (byte == kCommand) {
      const int command = argument(i + 1);
      taken = 2;
      switch (command) {
        case 0x01: {  // ^A attribute: blink only through ^B
          const int attribute = argument(i + 2);
          if (attribute < 0) return result;
          appendAttributeSgr(code, static_cast<std::uint8_t>(attribute & 0x7F));
          taken = 3;
          break;
        }
        case 0x02:  // ^B blink on
          code = "\x1b[5m";
          break;
        case 0x03:  // ^C up
          code = "\x1b[A";
          break;
        case 0x04:  // ^D down
          code = "\x1b[B";
          break;
        case 0x05:  // ^E left
          code = "\x1b[D";
          break;
        case 0x06:  // ^F right
          code = "\x1b[C";
          break;
        case 0x07:  // ^G clear to the end of the line
          code = "\x1b[K";
          break;
        case 0x08: {  // ^H row and column
          const int row = argument(i + 2), column = argument(i + 3);
          if (column < 0) return result;
          code = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
          taken = 4;
          break;
        }
        case -1:
          return result;
        default:  // a command of a later Avatar level: skipped, its arguments unknown
          break;
      }
    } else {
      code.assign(1, byte);
    }
    room = appendWithin(out, code, limit);
    i += taken;
  }
  return result;
}

}  // namespace meriskad
