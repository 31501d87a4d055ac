#include "screens/InfoBox.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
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
constexpr std::string_view kScrollFooter = " \x18\x19 scroll, any other key closes ";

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

  // The frame, with the caption and `where` on its top edge and `footer` on its bottom
  // one, each left out where the box is too narrow for it.
  void frame(int rows, std::string_view where, std::string_view footer) {
    const std::string across(static_cast<std::size_t>(columns_ - 2), '\xcd');  // ═
    put(0, 0, "\xc9" + across + "\xbb", kFrameColour);                         // ╔ ╗
    put(rows - 1, 0, "\xc8" + across + "\xbc", kFrameColour);                  // ╚ ╝
    for (int row = 1; row < rows - 1; ++row) {
      put(row, 0, "\xba", kFrameColour);  // ║
      put(row, columns_ - 1, "\xba", kFrameColour);
    }
    const int inside = columns_ - 4;
    if (static_cast<int>(kCaption.size() + where.size()) <= inside) {
      put(0, 2, kCaption, kNameColour);
      put(0, columns_ - 2 - static_cast<int>(where.size()), where, kFrameColour);
    }
    if (static_cast<int>(footer.size()) <= inside)
      put(rows - 1, columns_ - 2 - static_cast<int>(footer.size()), footer, kFrameColour);
  }

  std::vector<Cell> take() { return std::move(cells_); }

 private:
  int columns_;
  std::vector<Cell> cells_;
};

// The lines of the box, and how wide its names and values are.
struct BoxContent {
  std::vector<BoxLine> lines;
  std::size_t nameWidth = 0;
  std::size_t valueWidth = 0;
};

BoxContent boxContent(const std::vector<InfoField>& fields) {
  // A full comment block is 255 lines: only those that fit are made into cells.
  const std::size_t mostLines = kInfoBoxMostRows - 2;
  BoxContent content{boxLines(fields, mostLines)};
  for (const BoxLine& line : content.lines) {
    content.nameWidth = std::max(content.nameWidth, line.name.size());
    content.valueWidth = std::max(content.valueWidth, line.value.size());
  }
  if (fields.size() > mostLines) {
    const std::size_t left = fields.size() - (mostLines - 1);
    content.lines.resize(mostLines - 1);
    // Built in steps: GCC 12 misreads a literal joined to a string at -O3.
    std::string more = "(";
    more += std::to_string(left);
    more += " more lines: meriskad --info shows all)";
    content.lines.push_back({"", std::move(more)});
  }
  return content;
}

// How many of `lines` lines the box shows in `room`: all, or as many as its rows hold.
int shownLines(std::size_t lines, Position room) {
  return std::clamp(room.row - 2, 1, std::max(static_cast<int>(lines), 1));
}

}  // namespace

CellBox infoBox(const std::vector<InfoField>& fields, Position room, int firstLine) {
  const BoxContent content = boxContent(fields);
  const std::vector<BoxLine>& lines = content.lines;
  // A blank and the frame on each side.
  const std::size_t mostInside =
      static_cast<std::size_t>(std::clamp(room.column, 5, kInfoBoxMostColumns) - 4);
  const std::size_t inside =
      std::clamp(content.nameWidth + 1 + content.valueWidth,
                 std::min(static_cast<std::size_t>(kMinimumInside), mostInside), mostInside);
  // A name wider than the box leaves its value no room, never less than none.
  const std::size_t nameWidth = std::min(content.nameWidth, inside - 1);
  const std::size_t valueRoom = inside - nameWidth - 1;

  const int shown = shownLines(lines.size(), room);
  const int total = static_cast<int>(lines.size());
  const int first = std::clamp(firstLine, 0, total - shown);
  std::string where;
  if (shown < total) {
    // Appended, not added up from a literal: GCC 12 at -O3 warns of an impossible overflow
    // in that chain of operator+.
    where.append(" ").append(std::to_string(first + 1)).append("-");
    where.append(std::to_string(first + shown)).append("/").append(std::to_string(total));
    where.append(" ");
  }
  const int rows = shown + 2;
  const int columns = static_cast<int>(inside) + 4;
  BoxPainter painter(rows, columns);
  painter.frame(rows, where, shown < total ? kScrollFooter : kFooter);
  for (int i = 0; i < shown; ++i) {
    const BoxLine& line = lines[static_cast<std::size_t>(first + i)];
    painter.put(i + 1, 2, line.name.substr(0, nameWidth), kNameColour);
    const bool keepEnd = line.name == "File:";
    painter.put(i + 1, 2 + static_cast<int>(nameWidth) + 1, fitted(line.value, valueRoom, keepEnd),
                kValueColour);
  }
  const Position topLeft{std::max((room.row - rows) / 2, 0) + 1,
                         std::max((room.column - columns) / 2, 0) + 1};
  return CellBox{topLeft, columns, painter.take()};
}

int infoBoxLastFirstLine(const std::vector<InfoField>& fields, Position room) {
  const std::size_t lines = boxContent(fields).lines.size();
  return static_cast<int>(lines) - shownLines(lines, room);
}

namespace {

// Where a key moves the first line of a box that scrolls, of `shown` lines and at most
// `last`; nothing for a key that closes the box.
std::optional<int> scrolledTo(const KeyString& key, int first, int shown, int last) {
  constexpr int kWheelLines = 3;
  int to = first;
  if (key == keys::kUpArrow) {
    to = first - 1;
  } else if (key == keys::kDownArrow) {
    to = first + 1;
  } else if (key == keys::kPageUp) {
    to = first - shown;
  } else if (key == keys::kPageDown) {
    to = first + shown;
  } else if (key == keys::kHome) {
    to = 0;
  } else if (key == keys::kEnd) {
    to = last;
  } else if (key == keys::kWheelUp) {
    to = first - kWheelLines;
  } else if (key == keys::kWheelDown) {
    to = first + kWheelLines;
  } else {
    return std::nullopt;
  }
  return std::clamp(to, 0, last);
}

}  // namespace

void showInfoBoxUntilKey(Console& console, const std::vector<InfoField>& fields,
                         const std::function<void()>& fitToTerminal) {
  int first = 0;
  for (;;) {
    const Position room = console.boxRoom();
    const int last = infoBoxLastFirstLine(fields, room);
    first = std::min(first, last);
    console.showBox(infoBox(fields, room, first));
    const KeyString key = console.waitForKey();
    if (key == keys::kTerminalResized) {
      if (fitToTerminal) fitToTerminal();
      continue;
    }
    // The wheel turned over a box that does not scroll is no key that takes it away.
    if (last == 0 && (key == keys::kWheelUp || key == keys::kWheelDown)) continue;
    const int shown = infoBox(fields, room, first).rows() - 2;
    const std::optional<int> to = last > 0 ? scrolledTo(key, first, shown, last) : std::nullopt;
    if (!to) break;
    first = *to;
  }
  console.hideBox();
}

}  // namespace meriskad
