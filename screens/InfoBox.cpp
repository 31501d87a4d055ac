#include "screens/InfoBox.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/Console.hpp"
#include "console/Cp437.hpp"

namespace meriskad {
namespace {

constexpr std::uint8_t kBoxBackground = 1;  // blue
constexpr std::uint8_t kFrameColour = 11;   // light cyan
constexpr std::uint8_t kNameColour = 14;    // yellow
constexpr std::uint8_t kValueColour = 15;   // white
constexpr int kMinimumInside = 36;
constexpr std::string_view kCaption = " SAUCE ";
constexpr std::string_view kFooter = " any key closes ";

// The code page 437 byte of each character the table holds, sorted for a binary search.
struct Cp437Byte {
  char32_t character;
  std::uint8_t byte;
};
constexpr std::array<Cp437Byte, 256> kCp437ByCharacter = [] {
  std::array<Cp437Byte, 256> table{};
  for (std::size_t i = 0; i < 256; ++i)
    table[i] = {kCp437ToUnicode[i], static_cast<std::uint8_t>(i)};
  // The space is 0x20, never the NUL that is drawn as one.
  table[0] = {U' ', 0x20};
  std::sort(table.begin(), table.end(), [](const Cp437Byte& a, const Cp437Byte& b) {
    return a.character < b.character || (a.character == b.character && a.byte > b.byte);
  });
  return table;
}();

char cp437Byte(char32_t c) {
  if (c == U'×') return 'x';
  const auto found =
      std::lower_bound(kCp437ByCharacter.begin(), kCp437ByCharacter.end(), c,
                       [](const Cp437Byte& entry, char32_t key) { return entry.character < key; });
  return found != kCp437ByCharacter.end() && found->character == c ? static_cast<char>(found->byte)
                                                                   : '?';
}

// UTF-8 back to code page 437 bytes, one a character: the record's texts came through the
// table and go back unchanged; a character the PC has not got shows as '?'.
std::string toCp437(std::string_view utf8) {
  std::string bytes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3Fu);
    i += length;
    bytes.push_back(cp437Byte(c));
  }
  return bytes;
}

struct BoxLine {
  std::string name;   // code page 437, with its colon, or empty
  std::string value;  // code page 437
};

// Cut to `width`: a file name loses its start, which matters least, anything else its end.
std::string fitted(std::string text, std::size_t width, bool keepEnd) {
  if (text.size() <= width) return text;
  if (width < 3) return text.substr(0, width);
  if (keepEnd) return "..." + text.substr(text.size() - (width - 3));
  return text.substr(0, width - 3) + "...";
}

// The lines of the first `most` fields.
std::vector<BoxLine> boxLines(const std::vector<InfoField>& fields, std::size_t most) {
  std::vector<BoxLine> lines;
  std::string previous;
  for (const InfoField& field : fields) {
    if (lines.size() == most) break;
    // The comment lines after the first stand under it, without their name again.
    const bool continuation = field.name == "Comment" && previous == "Comment";
    lines.push_back({continuation ? "" : toCp437(field.name) + ":", toCp437(field.value)});
    previous = field.name;
  }
  return lines;
}

class BoxPainter {
 public:
  BoxPainter(int rows, int columns)
      : columns_(columns),
        cells_(static_cast<std::size_t>(rows * columns), Cell{' ', kValueColour, kBoxBackground}) {}

  void put(int row, int column, std::string_view text, std::uint8_t colour) {
    for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < columns_; ++i) {
      Cell& cell = cells_[static_cast<std::size_t>(row * columns_ + column) + i];
      cell = Cell{static_cast<std::uint8_t>(text[i]), colour, kBoxBackground, false};
    }
  }

  void frame(int rows) {
    const std::string across(static_cast<std::size_t>(columns_ - 2), '\xcd');  // ═
    put(0, 0, "\xc9" + across + "\xbb", kFrameColour);                         // ╔ ╗
    put(rows - 1, 0, "\xc8" + across + "\xbc", kFrameColour);                  // ╚ ╝
    for (int row = 1; row < rows - 1; ++row) {
      put(row, 0, "\xba", kFrameColour);  // ║
      put(row, columns_ - 1, "\xba", kFrameColour);
    }
    put(0, 2, kCaption, kNameColour);
    put(rows - 1, columns_ - 2 - static_cast<int>(kFooter.size()), kFooter, kFrameColour);
  }

  std::vector<Cell> take() { return std::move(cells_); }

 private:
  int columns_;
  std::vector<Cell> cells_;
};

}  // namespace

CellBox infoBox(const std::vector<InfoField>& fields) {
  // A full comment block is 255 lines: only those that fit are made into cells.
  const std::size_t mostLines = kInfoBoxMostRows - 2;
  std::vector<BoxLine> lines = boxLines(fields, mostLines);
  std::size_t nameWidth = 0, valueWidth = 0;
  for (const BoxLine& line : lines) {
    nameWidth = std::max(nameWidth, line.name.size());
    valueWidth = std::max(valueWidth, line.value.size());
  }
  // A blank and the frame on each side.
  const std::size_t mostInside = kInfoBoxMostColumns - 4;
  const std::size_t inside =
      std::clamp(nameWidth + 1 + valueWidth, static_cast<std::size_t>(kMinimumInside), mostInside);
  const std::size_t valueRoom = inside - nameWidth - 1;

  if (fields.size() > mostLines) {
    const std::size_t left = fields.size() - (mostLines - 1);
    lines.resize(mostLines - 1);
    // Built in steps: GCC 12 misreads a literal joined to a string at -O3.
    std::string more = "(";
    more += std::to_string(left);
    more += " more lines: meriskad --info shows all)";
    lines.push_back({"", std::move(more)});
  }

  const int rows = static_cast<int>(lines.size()) + 2;
  const int columns = static_cast<int>(inside) + 4;
  BoxPainter painter(rows, columns);
  painter.frame(rows);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    painter.put(row, 2, lines[i].name, kNameColour);
    const bool keepEnd = lines[i].name == "File:";
    painter.put(row, 2 + static_cast<int>(nameWidth) + 1,
                fitted(lines[i].value, valueRoom, keepEnd), kValueColour);
  }
  const Position topLeft{(kInfoBoxMostRows - rows) / 2 + 1, (kScreenColumns - columns) / 2 + 1};
  return CellBox{topLeft, columns, painter.take()};
}

void showInfoBoxUntilKey(Console& console, const std::vector<InfoField>& fields) {
  console.showBox(infoBox(fields));
  // The wheel turned over the box, or the terminal resized under it, is no key that takes
  // it away: it moves nothing.
  KeyString key;
  do {
    key = console.waitForKey();
  } while (key == keys::kWheelUp || key == keys::kWheelDown || key == keys::kTerminalResized);
  console.hideBox();
}

}  // namespace meriskad
