/*
 * Checks how a ConsoleDevice turns bytes into cells, cursor moves and pen colours. A test writes
 * bytes, then reads the result from the ScreenCells the device draws on and from its cursor and
 * pen. Single-scene tests share the fixture's one screen and device. Most table-driven ones build
 * a new pair for each case, so that no pen, wrap mode or saved position carries over. The later
 * parts cover colours past the 16, which have to be collected from the art and given to the device
 * before it draws, and check that splitting the input into single bytes changes nothing.
 */
#include "console/ConsoleDevice.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/ExtendedColours.hpp"
#include "tests/unit/console/CellPrinters.hpp"

namespace meriskad {
namespace {

// What an untouched cell holds, so comparing with it shows that nothing was drawn or erased there
// in another colour.
constexpr Cell kDefaultBlank{' ', 7, 0, false};

// Takes the length from the literal itself, so a zero byte inside it would not end the string as
// it would through a plain const char*.
std::string operator""_b(const char* text, std::size_t length) {
  return {text, length};
}

// gtest builds a new fixture for each test, so each one starts with an empty screen, the default
// pen and the cursor at 1,1.
class ConsoleDeviceTest : public testing::Test {
 protected:
  ConsoleDeviceTest& write(std::string_view bytes) {
    device_.write(bytes);
    return *this;
  }
  // Every row filled with its own letter, A to Y, in colour 3 on 5.
  void fillRowsWithLetters() {
    // Writes the cells directly, leaving cursor and pen alone. The letters make a scroll visible:
    // after one, row 1 reads B and row 24 reads Y.
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        cells_.at(row, column) = Cell{static_cast<std::uint8_t>('A' + row - 1), 3, 5, false};
  }
  // A full 80 columns, to compare with a whole rowText; a space gives the text of a blank row.
  std::string rowOf(char letter) const { return std::string(kScreenColumns, letter); }

  // Has to stay declared before device_: members are initialised in declaration order, and the
  // device is built on these cells.
  ScreenCells cells_;
  ConsoleDevice device_{cells_};
};

TEST_F(ConsoleDeviceTest, StartsAtTheTopLeftInLightGreyOnBlackWithWrapOn) {
  EXPECT_EQ(device_.cursor(), (Position{1, 1}));
  EXPECT_EQ(device_.pen(), Pen{});
  EXPECT_TRUE(device_.wrapEnabled());
  // Restores without a save before it. Had the slot been empty or held the last position, the x
  // would not land on 1,1.
  write(
      "\x1b[10;10H\x1b[u"
      "x");
  EXPECT_EQ(cells_.at(1, 1), (Cell{'x', 7, 0, false}));  // the saved position starts at 1,1
}

TEST_F(ConsoleDeviceTest, DrawsEveryByteButFiveControlsAndEscapeAsItsGlyph) {
  for (int byte = 0; byte < 256; ++byte) {
    // Bell, backspace, tab, line feed, carriage return and escape; the other 250 values, zero
    // included, have to draw.
    if (byte == 7 || byte == 8 || byte == 9 || byte == 10 || byte == 13 || byte == 27) continue;
    ScreenCells cells;
    ConsoleDevice device(cells);
    // Where char is signed, bytes from 128 up become negative here. The glyph must still compare
    // equal to 128 to 255, so the device has to read them as unsigned.
    const char c = static_cast<char>(byte);
    // The length is given because c has no terminator and because byte 0 must count as one
    // character.
    device.write(std::string_view(&c, 1));
    EXPECT_EQ(cells.at(1, 1).glyph, byte) << "byte " << byte;
    EXPECT_EQ(device.cursor(), (Position{1, 2})) << "byte " << byte;
  }
}

TEST_F(ConsoleDeviceTest, TheTitlesSunByteIsDrawnNotObeyed) {
  write("\x1b[0;31m\x0f");
  // SGR 31 is red, which a cell holds as 4: ANSI numbers red 1 and blue 4, the PC attribute the
  // other way round.
  EXPECT_EQ(cells_.at(1, 1), (Cell{0x0F, 4, 0, false}));
  EXPECT_EQ(device_.cursor(), (Position{1, 2}));
}

// One step from a known position, used for the control bytes and for the cursor sequences.
struct MoveCase {
  Position start;
  std::string bytes;
  Position expected;
};

TEST_F(ConsoleDeviceTest, ControlBytesMoveTheCursor) {
  // Tab stops lie at columns 9, 17 and so on up to 73. Column 8 moves to 9, but 9 itself moves on
  // to 17; past 73 no stop is left, so the cursor goes to 80 and stays there without wrapping.
  const std::vector<MoveCase> cases = {
      {{5, 40}, "\r", {5, 1}},  {{5, 40}, "\n", {6, 40}},  // LF keeps the column, as on DOS
      {{5, 40}, "\b", {5, 39}}, {{5, 1}, "\b", {5, 1}},   {{5, 1}, "\t", {5, 9}},
      {{5, 8}, "\t", {5, 9}},   {{5, 9}, "\t", {5, 17}},  {{5, 72}, "\t", {5, 73}},
      {{5, 73}, "\t", {5, 80}}, {{5, 79}, "\t", {5, 80}}, {{5, 80}, "\t", {5, 80}},
      {{5, 80}, "\b", {5, 79}},
  };
  // One device serves the whole table, since setCursor puts the cursor back before each case and
  // only the cursor is compared.
  for (const MoveCase& c : cases) {
    device_.setCursor(c.start);
    write(c.bytes);
    EXPECT_EQ(device_.cursor(), c.expected)
        << "byte " << int{c.bytes[0]} << " from " << c.start.row << "," << c.start.column;
  }
}

TEST_F(ConsoleDeviceTest, BackspaceAndTabEraseNothing) {
  fillRowsWithLetters();
  device_.setCursor({3, 5});
  // From column 5 back to 3, then by the tab stops to 9 and 17.
  write("\b\b\t\t");
  EXPECT_EQ(cells_.rowText(3), rowOf('C'));
  EXPECT_EQ(device_.cursor(), (Position{3, 17}));
}

TEST_F(ConsoleDeviceTest, BellCallsTheHandlerAndDrawsNothing) {
  int rings = 0;
  device_.setBellHandler([&] { ++rings; });
  // The a moves the cursor to column 2, so a bell that drew or moved would show there.
  write("a\x07\x07");
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(device_.cursor(), (Position{1, 2}));
  EXPECT_EQ(cells_.at(1, 2), kDefaultBlank);

  ScreenCells cells;
  ConsoleDevice silent(cells);
  silent.write("\x07");  // no handler: nothing happens
  EXPECT_EQ(silent.cursor(), (Position{1, 1}));
}

TEST_F(ConsoleDeviceTest, WritingColumn80WrapsAtOnce) {
  // The cursor is on row 4 as soon as the b fills column 80. Terminals that delay the wrap until
  // the next glyph would still report row 3.
  write("\x1b[3;79Hab");
  EXPECT_EQ(cells_.at(3, 79).glyph, 'a');
  EXPECT_EQ(cells_.at(3, 80).glyph, 'b');
  EXPECT_EQ(device_.cursor(), (Position{4, 1}));
  write("c");
  EXPECT_EQ(cells_.at(4, 1).glyph, 'c');
}

TEST_F(ConsoleDeviceTest, WritingTheBottomRightCellScrollsInTheCurrentBackground) {
  fillRowsWithLetters();
  // The glyph is drawn first and the wrap scrolls afterwards, so the Z is found on row 24, at the
  // end of what was the Y row.
  write("\x1b[25;80H\x1b[44mZ");
  EXPECT_EQ(cells_.rowText(1), rowOf('B'));
  EXPECT_EQ(cells_.rowText(24), rowOf('Y').substr(0, 79) + "Z");
  EXPECT_EQ(cells_.at(24, 80), (Cell{'Z', 7, 1, false}));
  for (const Cell& cell : cells_.row(25))
    ASSERT_EQ(cell, (Cell{' ', 7, 1, false}));
  EXPECT_EQ(device_.cursor(), (Position{25, 1}));
}

TEST_F(ConsoleDeviceTest, LineFeedOnRow25ScrollsAndKeepsTheColumn) {
  fillRowsWithLetters();
  // The pen is bright green on red, yet the new row is 7 on 4: a scrolled-in blank takes only the
  // background from the pen.
  write("\x1b[25;30H\x1b[1;32;41m\n");
  EXPECT_EQ(cells_.rowText(24), rowOf('Y'));
  for (const Cell& cell : cells_.row(25))
    ASSERT_EQ(cell, (Cell{' ', 7, 4, false}));
  EXPECT_EQ(device_.cursor(), (Position{25, 30}));
}

TEST_F(ConsoleDeviceTest, WithWrapOffColumn80IsOverwritten) {
  // The forms with ?, with = and with no marker are all accepted. The messages print off + 1 to
  // leave out the escape byte, which could disturb the terminal showing them.
  for (const char* off : {"\x1b[?7l", "\x1b[=7l", "\x1b[7l"}) {
    ScreenCells cells;
    ConsoleDevice device(cells);
    device.write(off);
    // The a goes to column 79 and the b to 80, where the c then replaces it because the cursor
    // could not move on.
    device.write("\x1b[1;79Habc");
    EXPECT_FALSE(device.wrapEnabled()) << off + 1;
    EXPECT_EQ(cells.at(1, 79).glyph, 'a') << off + 1;
    EXPECT_EQ(cells.at(1, 80).glyph, 'c') << off + 1;
    EXPECT_EQ(device.cursor(), (Position{1, 80})) << off + 1;
    EXPECT_EQ(cells.at(2, 1), kDefaultBlank) << off + 1;
  }
}

TEST_F(ConsoleDeviceTest, WrapTurnsBackOnWithEachSetForm) {
  // The last form has 7 as its second parameter, so the device must look past the 25 before it.
  for (const char* on : {"\x1b[?7h", "\x1b[=7h", "\x1b[7h", "\x1b[?25;7h"}) {
    ScreenCells cells;
    ConsoleDevice device(cells);
    // Wrap is on in a new device, so it has to be turned off first for the next write to prove
    // anything.
    device.write("\x1b[?7l");
    device.write(on);
    device.write("\x1b[1;80Hx");
    EXPECT_EQ(device.cursor(), (Position{2, 1})) << on + 1;
  }
}

TEST_F(ConsoleDeviceTest, OtherModesLeaveWrapAlone) {
  write("\x1b[?33l\x1b[?25l\x1b[4l\x1b[1;80Hx");
  EXPECT_EQ(device_.cursor(), (Position{2, 1}));
}

TEST_F(ConsoleDeviceTest, CursorSequencesMoveAndClamp) {
  // A missing or zero count means 1, and a missing or zero coordinate means 1 too. The 31-digit
  // numbers exceed what the usual integer types hold, so they must end up as a large value that
  // clamps to the edge and not wrap round to a small or negative one.
  const std::vector<MoveCase> cases = {
      {{5, 5}, "\x1b[A", {4, 5}},
      {{5, 5}, "\x1b[0A", {4, 5}},
      {{5, 5}, "\x1b[3A", {2, 5}},
      {{5, 5}, "\x1b[99A", {1, 5}},
      {{5, 5}, "\x1b[B", {6, 5}},
      {{5, 5}, "\x1b[30B", {25, 5}},
      {{5, 5}, "\x1b[C", {5, 6}},
      {{5, 5}, "\x1b[0C", {5, 6}},
      {{5, 5}, "\x1b[21C", {5, 26}},
      {{5, 79}, "\x1b[5C", {5, 80}},  // never wraps
      {{5, 5}, "\x1b[D", {5, 4}},
      {{5, 5}, "\x1b[2D", {5, 3}},
      {{6, 1}, "\x1b[D", {6, 1}},  // never wraps back
      {{5, 5}, "\x1b[H", {1, 1}},
      {{5, 5}, "\x1b[10;20H", {10, 20}},
      {{5, 5}, "\x1b[0;0H", {1, 1}},
      {{5, 5}, "\x1b[26;81H", {25, 80}},
      {{5, 5}, "\x1b[;7H", {1, 7}},
      {{5, 5}, "\x1b[7H", {7, 1}},
      {{5, 5}, "\x1b[7;H", {7, 1}},
      {{5, 5}, "\x1b[12;34f", {12, 34}},
      {{5, 5}, "\x1b[1000000000000000000000000000000A", {1, 5}},
      {{5, 5}, "\x1b[1000000000000000000000000000000;99999H", {25, 80}},
  };
  for (const MoveCase& c : cases) {
    device_.setCursor(c.start);
    write(c.bytes);
    EXPECT_EQ(device_.cursor(), c.expected) << c.bytes.substr(1);
  }
}

TEST_F(ConsoleDeviceTest, SetCursorClamps) {
  // Both coordinates are clamped on their own, below 1 as well as past 25 and 80.
  device_.setCursor({0, -3});
  EXPECT_EQ(device_.cursor(), (Position{1, 1}));
  device_.setCursor({26, 200});
  EXPECT_EQ(device_.cursor(), (Position{25, 80}));
}

// The range runs in reading order and includes both ends, so it can start in the middle of one row
// and end on a later one.
struct EraseCase {
  std::string bytes;
  Position firstBlank;  // {0, 0}: nothing erased
  Position lastBlank;
  Position cursorAfter;
};

// Prefills the screen, sets a green background and the cursor at 3,5, erases,
// and checks that exactly the cells from firstBlank to lastBlank became blanks.
void expectErase(const EraseCase& c) {
  ScreenCells cells;
  // The prefill differs from the expected blank in glyph, both colours and blink, so a cell that
  // was erased only in part is caught.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      cells.at(row, column) = Cell{'x', 3, 5, true};
  ConsoleDevice device(cells);
  device.write("\x1b[42m\x1b[3;5H");
  device.write(c.bytes);
  // Turns a position into one number in reading order. It works because columns stay below 100:
  // 3,80 gives 380 and 4,1 gives 401.
  const auto order = [](Position p) { return p.row * 100 + p.column; };
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int here = order({row, column});
      const bool blank =
          c.firstBlank.row != 0 && here >= order(c.firstBlank) && here <= order(c.lastBlank);
      const Cell expected = blank ? Cell{' ', 7, 2, false} : Cell{'x', 3, 5, true};
      // A failed ASSERT leaves this function, so a wrong erase reports its first bad cell and not
      // up to 2000 of them; the caller's loop still goes on to the next case.
      ASSERT_EQ(cells.at(row, column), expected)
          << c.bytes.substr(1) << " at " << row << "," << column;
    }
  }
  EXPECT_EQ(device.cursor(), c.cursorAfter) << c.bytes.substr(1);
}

TEST(ConsoleDeviceErase, EraseInDisplayVariants) {
  // The cell under the cursor is erased in both directions, so 3,5 is in the range of 0J and of 1J
  // alike. Of these only 2J moves the cursor.
  const std::vector<EraseCase> cases = {
      {"\x1b[J", {3, 5}, {25, 80}, {3, 5}},
      {"\x1b[0J", {3, 5}, {25, 80}, {3, 5}},
      {"\x1b[1J", {1, 1}, {3, 5}, {3, 5}},
      {"\x1b[2J", {1, 1}, {25, 80}, {1, 1}},  // homes, as ANSI.SYS does
      {"\x1b[3J", {0, 0}, {0, 0}, {3, 5}},
  };
  for (const EraseCase& c : cases)
    expectErase(c);
}

TEST(ConsoleDeviceErase, EraseInLineVariants) {
  // Unlike 2J, erasing the whole line leaves the cursor where it was.
  const std::vector<EraseCase> cases = {
      {"\x1b[K", {3, 5}, {3, 80}, {3, 5}}, {"\x1b[0K", {3, 5}, {3, 80}, {3, 5}},
      {"\x1b[1K", {3, 1}, {3, 5}, {3, 5}}, {"\x1b[2K", {3, 1}, {3, 80}, {3, 5}},
      {"\x1b[5K", {0, 0}, {0, 0}, {3, 5}},
  };
  for (const EraseCase& c : cases)
    expectErase(c);
}

TEST_F(ConsoleDeviceTest, SaveAndRestoreUseOneSlot) {
  write("\x1b[5;10H\x1b[s\x1b[20;30H\x1b[u");
  EXPECT_EQ(device_.cursor(), (Position{5, 10}));
  // The home between save and restore is needed: without it the cursor would already be at 7,8 and
  // the restore would prove nothing.
  write("\x1b[7;8H\x1b[s\x1b[H\x1b[u");
  EXPECT_EQ(device_.cursor(), (Position{7, 8}));  // the second save overwrote the first
  write("\x1b[H\x1b[u");
  EXPECT_EQ(device_.cursor(), (Position{7, 8}));  // restoring keeps the slot
}

struct SgrCase {
  std::string bytes;
  Cell expected;  // of a glyph drawn after the bytes
};

TEST(ConsoleDeviceSgr, GraphicRenditionSetsTheColoursOfTheNextGlyph) {
  // Expected colours use the PC's numbers, with 8 added for intensity: 1;31 is 4 + 8 = 12. Reverse
  // swaps the two base colours and leaves the 8 in front, so 1;31;44;7 gives 1 + 8 = 9 on 4.
  // Hiding comes after reversing: 32;7;8 shows 2 as the background and so hides in 2 on 2.
  const std::vector<SgrCase> cases = {
      {"", {'x', 7, 0, false}},
      {"\x1b[1m", {'x', 15, 0, false}},
      {"\x1b[30m", {'x', 0, 0, false}},
      {"\x1b[31m", {'x', 4, 0, false}},
      {"\x1b[32m", {'x', 2, 0, false}},
      {"\x1b[33m", {'x', 6, 0, false}},
      {"\x1b[34m", {'x', 1, 0, false}},
      {"\x1b[35m", {'x', 5, 0, false}},
      {"\x1b[36m", {'x', 3, 0, false}},
      {"\x1b[37m", {'x', 7, 0, false}},
      {"\x1b[1;31m", {'x', 12, 0, false}},
      {"\x1b[31;1m", {'x', 12, 0, false}},
      {"\x1b[40;41m", {'x', 7, 4, false}},
      {"\x1b[34;43m", {'x', 1, 6, false}},
      {"\x1b[44;45;46;47m", {'x', 7, 7, false}},
      {"\x1b[5m", {'x', 7, 0, true}},
      {"\x1b[6m", {'x', 7, 0, true}},
      {"\x1b[5;25m", {'x', 7, 0, false}},
      {"\x1b[1;2m", {'x', 7, 0, false}},
      {"\x1b[1;22m", {'x', 7, 0, false}},
      {"\x1b[1;33;44;5m\x1b[0m", {'x', 7, 0, false}},
      {"\x1b[1;33;44;5m\x1b[m", {'x', 7, 0, false}},
      {"\x1b[1;33;44;5m\x1b[;m", {'x', 7, 0, false}},
      {"\x1b[1;33;44;5;0m", {'x', 7, 0, false}},
      {"\x1b[31;m", {'x', 7, 0, false}},  // the empty parameter is a 0
      {"\x1b[0;1;36m", {'x', 11, 0, false}},
      {"\x1b[7m", {'x', 0, 7, false}},
      {"\x1b[1;31;44;7m", {'x', 9, 4, false}},  // intensity stays with the foreground
      {"\x1b[7;27m", {'x', 7, 0, false}},
      {"\x1b[41;8m", {'x', 4, 4, false}},
      {"\x1b[1;41;8m", {'x', 4, 4, false}},
      {"\x1b[8;28m", {'x', 7, 0, false}},
      {"\x1b[32;7;8m", {'x', 2, 2, false}},
      {"\x1b[31;39m", {'x', 7, 0, false}},
      {"\x1b[44;49m", {'x', 7, 0, false}},
      {"\x1b[91m", {'x', 12, 0, false}},
      {"\x1b[97m", {'x', 15, 0, false}},
      {"\x1b[104m", {'x', 7, 1, false}},
      {"\x1b[31;99;4;3m", {'x', 4, 0, false}},  // unknown parameters are ignored
      {"\x1b[1000000000000000000000000000000;32m", {'x', 2, 0, false}},
      // Only sixteen parameters are kept: the 1 in seventeenth place is dropped.
      {"\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1m", {'x', 7, 0, false}},
      {"\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1m", {'x', 15, 0, false}},
      // PabloDraw's 24-bit colours choose the nearest VGA colour.
      {"\x1b[1;255;85;85t", {'x', 12, 0, false}},
      {"\x1b[1;170;85;0t", {'x', 6, 0, false}},
      {"\x1b[1;250;250;250t", {'x', 15, 0, false}},
      {"\x1b[1;10;10;10t", {'x', 0, 0, false}},
      {"\x1b[0;170;85;0t", {'x', 7, 6, false}},
      {"\x1b[0;255;255;255t", {'x', 7, 7, false}},  // backgrounds only 0-7
      {"\x1b[0;0;0;200t", {'x', 7, 1, false}},
      {"\x1b[1;255;0t\x1b[2;9;9;9t", {'x', 7, 0, false}},
  };
  for (const SgrCase& c : cases) {
    ScreenCells cells;
    ConsoleDevice device(cells);
    device.write(c.bytes);
    // A separate write, so the pen also has to last from one call to the next.
    device.write("x");
    EXPECT_EQ(cells.at(1, 1), c.expected)
        << (c.bytes.empty() ? "(nothing)" : c.bytes.substr(1)) << ": fg "
        << int{cells.at(1, 1).foreground} << " bg " << int{cells.at(1, 1).background};
  }
}

// xterm's 256-colour and 24-bit SGRs are colours, in both forms: one of the 16 where they
// name one, else the colour the load numbered past the 16 in the table the device was
// given (here the one the art's own SGRs make), else the nearest of the 16.
TEST(ConsoleDeviceSgr, ExtendedColourSgrsAreColoursNotSeparateCodes) {
  // The cell holds only an index, so numbered says which colour that index must mean in the table.
  struct Case {
    std::string bytes;
    Cell expected;
    std::optional<Rgb> numbered;  // what the expected colour past the 16 stands for
  };
  // Number 28 lies in xterm's 6 by 6 by 6 cube, which starts at 16: 28 - 16 = 12 is red 0, green
  // 2, blue 0, and level 2 is 135.
  const Rgb green28{0, 135, 0}, orange{255, 128, 0}, dark{1, 2, 3};
  const std::vector<Case> cases = {
      {"\x1b[38;5;28m", {'x', 16, 0, false}, green28},  // not 38, 5 (blink) and 28
      {"\x1b[38:5:28m", {'x', 16, 0, false}, green28},
      {"\x1b[48;2;255;128;0m", {'x', 7, 16, false}, orange},
      {"\x1b[48:2::255:128:0m", {'x', 7, 16, false}, orange},
      {"\x1b[48:2:255:128:0m", {'x', 7, 16, false}, orange},  // no colour space
      {"\x1b[38;2;1;2;3;48;5;28m", {'x', 16, 17, false}, dark},
      {"\x1b[38;5;232m", {'x', 16, 0, false}, Rgb{8, 8, 8}},
      {"\x1b[38;5;9m", {'x', 12, 0, false}, std::nullopt},  // of the 16: bright red
      {"\x1b[48;5;4m", {'x', 7, 1, false}, std::nullopt},
      {"\x1b[38;5;28;31m", {'x', 4, 0, false}, std::nullopt},  // 31 takes the foreground back
      {"\x1b[38;5;28;1m", {'x', 16, 0, false}, green28},       // brightness is the 16's
      {"\x1b[48;5;28;7m", {'x', 16, 7, false}, green28},       // reverse swaps it
      {"\x1b[38;5;28;0m", {'x', 7, 0, false}, std::nullopt},
      {"\x1b[38;5m", {'x', 7, 0, false}, std::nullopt},  // cut short: nothing
      {"\x1b[38;2;1;2m", {'x', 7, 0, false}, std::nullopt},
      {"\x1b[38;5;300;5m", {'x', 7, 0, true}, std::nullopt},  // no such colour; 5 blinks
      {"\x1b[4:3;31m", {'x', 4, 0, false}, std::nullopt},     // an unknown kind with its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(1));
    ScreenCells cells;
    ConsoleDevice device(cells);
    // Built from the same bytes that are drawn, so the first new colour is 16 and the second 17.
    // It must be set before the write; a device without it falls back to the nearest of the 16, as
    // the end of this test shows.
    const ColourTable table = withExtendedColours(extendedColoursIn(c.bytes).colours);
    device.setColours(table);
    device.write(c.bytes + "x");
    const Cell& cell = cells.at(1, 1);
    EXPECT_EQ(cell, c.expected) << "fg " << int{cell.foreground} << " bg " << int{cell.background};
    if (c.numbered) {
      EXPECT_EQ(table.rgb(16), *c.numbered);
    }
  }
  // Without a table of the art's colours, the nearest of the 16; backgrounds of the dark 8.
  ScreenCells cells;
  ConsoleDevice device(cells);
  // Red goes to 4, which is 170,0,0 and 85 off in one channel, not to 12, which is 255,85,85 and
  // 85 off in two. White would match 15 exactly, but as a background it is held to 7.
  device.write("\x1b[38;2;255;0;0;48;2;255;255;255mx");
  EXPECT_EQ(cells.at(1, 1), (Cell{'x', 4, 7, false}));
}

// The load's scan of the art: each colour once, in the order it first comes, the 16
// left out; and whether there are such SGRs at all.
TEST(ExtendedColours, TheArtsColoursAreNumberedInTheOrderTheyCome) {
  // Colour 28 comes twice and 9,9,9 in both forms, yet each is listed once. 48;5;3 names one of
  // the 16, so it adds nothing to the list.
  const ArtColours found =
      extendedColoursIn("\x1b[38;5;28mA\x1b[48;2;9;9;9;38;5;28mB\x1b[38:2::9:9:9;48;5;3mC");
  EXPECT_TRUE(found.extendedSgrs);
  EXPECT_EQ(found.colours, (std::vector<Rgb>{{0, 135, 0}, {9, 9, 9}}));
  // Each way such an SGR begins is found on its own, at either end of the art.
  for (const char* art :
       {"\x1b[38;5;3m", "\x1b[48;5;3m", "\x1b[38:5:3m", "\x1b[48:5:3mx", "x\x1b[1;48;5;3m"})
    EXPECT_TRUE(extendedColoursIn(art).extendedSgrs) << art;
  // Near misses: 38 and 48 with nothing after them, cursor moves whose separate parameters are 3;8
  // and 4;8, and the same digits as plain text.
  for (const char* art : {"\x1b[1;31;44mplain", "\x1b[38m\x1b[48m", "\x1b[3;8H\x1b[4;8;1H38", "8;"})
    EXPECT_FALSE(extendedColoursIn(art).extendedSgrs) << art;
  std::string many;
  // Three hundred different colours, counted in green with the carry in red: number 299 is 1,43,0.
  // The list stops when the table is full, and the 16 fixed colours already take up part of it.
  for (int i = 0; i < 300; ++i)
    many += "\x1b[38;2;" + std::to_string(i / 256) + ";" + std::to_string(i % 256) + ";0m";
  EXPECT_EQ(extendedColoursIn(many).colours.size(), ColourTable::kMaxColours - 16);
  // The two ends of the cube, then one inside it, 196 = 16 + 5 * 36 for full red, and the last
  // grey, 8 + 23 * 10 = 238.
  EXPECT_EQ(xtermColour(16), (Rgb{0, 0, 0}));
  EXPECT_EQ(xtermColour(231), (Rgb{255, 255, 255}));
  EXPECT_EQ(xtermColour(196), (Rgb{255, 0, 0}));
  EXPECT_EQ(xtermColour(255), (Rgb{238, 238, 238}));
}

// With iCE colours the blink bit is the background's intensity: bright backgrounds, no blink.
TEST(ConsoleDeviceSgr, IceColoursTurnBlinkIntoABrightBackground) {
  // Blink adds 8 to the background and the cell's own blink stays false: 41;5 is 4 + 8 = 12. A
  // 24-bit background replaces the bright half too, so 5 followed by the exact blue gives 1, not
  // 9.
  const std::vector<SgrCase> cases = {
      {"\x1b[5m", {'x', 7, 8, false}},
      {"\x1b[6;41m", {'x', 7, 12, false}},
      {"\x1b[41;5m", {'x', 7, 12, false}},
      {"\x1b[5;44m\x1b[25m", {'x', 7, 1, false}},
      {"\x1b[1;5;33;46m", {'x', 14, 11, false}},
      {"\x1b[5;47m\x1b[0m", {'x', 7, 0, false}},
      // Reversed, each intensity stays with its half of the attribute, as on the PC.
      {"\x1b[1;5;31;44;7m", {'x', 9, 12, false}},
      // With the background's bright half there, SGR 100-107 and 24-bit colour reach it.
      {"\x1b[104m", {'x', 7, 9, false}},
      {"\x1b[0;255;255;255t", {'x', 7, 15, false}},
      {"\x1b[5m\x1b[0;0;0;170t", {'x', 7, 1, false}},
      // Hidden text takes the bright background as its colour.
      {"\x1b[5;42;8m", {'x', 10, 10, false}},
  };
  for (const SgrCase& c : cases) {
    ScreenCells cells;
    ConsoleDevice device(cells);
    device.setModes({.ice = IceColours::on});
    device.write(c.bytes);
    device.write("x");
    EXPECT_EQ(cells.at(1, 1), c.expected)
        << c.bytes.substr(1) << ": fg " << int{cells.at(1, 1).foreground} << " bg "
        << int{cells.at(1, 1).background};
  }
}

TEST_F(ConsoleDeviceTest, IceColoursEraseInTheBrightBackgroundAndApplyToThePenAsItIs) {
  // The pen is set before the mode changes. It keeps blink as blink, and the mode in force when a
  // cell is made decides the result: 2 + 8 = 10 for the erase, a blinking 2 for the x once the
  // mode is off.
  write("\x1b[5;42m");
  device_.setModes({.ice = IceColours::on});
  write("\x1b[2J");
  EXPECT_EQ(cells_.at(25, 80), (Cell{' ', 7, 10, false}));
  device_.setModes({});
  write("x");
  EXPECT_EQ(cells_.at(1, 1), (Cell{'x', 7, 2, true}));
}

TEST_F(ConsoleDeviceTest, LineFeedAsNewLineReturnsToColumnOneAndScrollsAsBefore) {
  device_.setModes({.lineFeedIsNewLine = true});
  write("abc\ndef");
  EXPECT_EQ(cells_.rowText(2).substr(0, 4), "def ");
  EXPECT_EQ(device_.cursor(), (Position{2, 4}));
  // Column 10 is index 9 in the row's text, and the scroll has moved the row up to 24 by the time
  // it is read.
  write("\x1b[25;10Hxyz\n");
  EXPECT_EQ(device_.cursor(), (Position{25, 1}));
  EXPECT_EQ(cells_.rowText(24).substr(9, 3), "xyz");
  // CR LF and the other controls keep their meaning.
  write("\x1b[5;5Hab\r\ncd");
  EXPECT_EQ(device_.cursor(), (Position{6, 3}));
  device_.setModes({});
  // With the mode off again the line feed keeps column 7, so cd ends at column 9.
  write("\x1b[5;5Hab\ncd");
  EXPECT_EQ(device_.cursor(), (Position{6, 9}));
}

TEST_F(ConsoleDeviceTest, ReverseVideoErasesInTheColourItShowsAsBackground) {
  // The pen is 6 on 1 and reverse shows 6 behind the text, so the blanks are 6 and not 1.
  write("\x1b[33;44;7m\x1b[2J");
  EXPECT_EQ(cells_.at(10, 10), (Cell{' ', 7, 6, false}));
}

TEST_F(ConsoleDeviceTest, UnknownAndUnsafeSequencesChangeNothing) {
  // Some of these are close to forms the device obeys: SGR with a private marker or with colons,
  // and a 24-bit colour one parameter short. The strings and ESC ( B must also swallow their text,
  // or it would appear as glyphs.
  const std::vector<std::string> sequences = {
      "\x1b[6n",      // DSR: a reply would reach the keyboard
      "\x1b[65;66p",  // ANSI.SYS key reassignment
      "\x1b[0;68;\"dir\";13p",
      "\x1b[?25l",
      "\x1b[?33h",
      "\x1b[1;24r",
      "\x1b[3g",
      "\x1b[M",
      "\x1b[2 q",
      "\x1b[>c",
      "\x1b]0;title\x07",
      "\x1bP1$r\x1b\\",
      "\x1b(B",
      "\x1b[1:2:3m",
      "\x1b[?5m",
      "\x1b[=1m",
      "\x1b[2;3;4t",
  };
  for (const std::string& sequence : sequences) {
    ScreenCells cells;
    ConsoleDevice device(cells);
    // A position and pen away from the defaults, so a sequence that homes or resets is noticed as
    // well as one that draws.
    device.write("\x1b[10;20H\x1b[1;31;42m");
    const ScreenCells before = cells;
    const Pen pen = device.pen();
    device.write(sequence);
    EXPECT_EQ(cells, before) << sequence.substr(1);
    EXPECT_EQ(device.cursor(), (Position{10, 20})) << sequence.substr(1);
    EXPECT_EQ(device.pen(), pen) << sequence.substr(1);
    EXPECT_TRUE(device.wrapEnabled()) << sequence.substr(1);
  }
}

TEST_F(ConsoleDeviceTest, EscapeBeforeAnOrdinaryLetterDrawsTheLetter) {
  // The literal is split because a hex escape takes in every hex digit after it: A and 7 would
  // otherwise become part of the escape byte.
  write(
      "\x1b"
      "A\x1b"
      "7");
  EXPECT_EQ(cells_.rowText(1).substr(0, 3), "A7 ");
}

TEST_F(ConsoleDeviceTest, TenThousandParametersLeaveAValidConsole) {
  std::string flood = "\x1b[";
  for (int i = 0; i < 10000; ++i)
    flood += "1;";
  write(flood + "m");
  const Position p = device_.cursor();
  EXPECT_GE(p.row, 1);
  EXPECT_LE(p.row, kScreenRows);
  // Shows that the flood's sequence really ended: a parser still inside it would take these bytes
  // as more parameters, or draw them in the wrong place.
  write("\x1b[2J\x1b[0mok");
  EXPECT_EQ(cells_.rowText(1).substr(0, 3), "ok ");
  EXPECT_EQ(cells_.rowText(2), rowOf(' '));
}

// The steps of a title picture: clear, position, colours, moves, save/restore, the sun glyph.
TEST_F(ConsoleDeviceTest, DrawsATitleLikePictureFromItsOwnSequences) {
  // Gives the clear something to remove, so the blank cells checked at the end prove that it
  // worked.
  fillRowsWithLetters();
  write("\x1b[2J");
  EXPECT_EQ(device_.cursor(), (Position{1, 1}));
  write("\x1b[0;1;33;44m\x1b[2;5HMER\x1b[3CISK");  // 2,5..7 then skip 3
  // The position saved is 2,14, just after ISK. Coming back and moving two left puts AD over SK,
  // which makes IAD.
  write("\x1b[s\x1b[0;5;31;47m\x1b[23;59H\x0f\x1b[u\x1b[2DAD");
  // The first = goes to column 5 and the cursor to 6; the move skips that cell, so the second
  // lands on 7.
  write("\x1b[0m\r\n\x1b[4C\x1b[35;40m=\x1b[C=");
  EXPECT_EQ(cells_.rowText(2).substr(0, 16), "    MER   IAD   ");
  EXPECT_EQ(cells_.at(2, 5), (Cell{'M', 14, 1, false}));
  EXPECT_EQ(cells_.at(2, 12), (Cell{'A', 4, 7, true}));  // the pen is not saved with the position
  EXPECT_EQ(cells_.at(23, 59), (Cell{0x0F, 4, 7, true}));
  EXPECT_EQ(cells_.rowText(3).substr(0, 8), "    = = ");
  EXPECT_EQ(cells_.at(3, 7), (Cell{'=', 5, 0, false}));
  EXPECT_EQ(cells_.at(1, 1), kDefaultBlank);
  EXPECT_EQ(device_.cursor(), (Position{3, 8}));
}

TEST_F(ConsoleDeviceTest, BytesWrittenOneAtATimeDrawTheSameScreen) {
  // Mixes wrapping, saved positions, scrolling, hidden text, a swallowed title and 24-bit colour,
  // so that single-byte calls cut sequences at every point and the device has to keep its parser
  // state between them.
  const std::string stream =
      "\x1b[2J\x1b[1;44mhello\x1b[5;75Hwrapping text\x1b[s\x1b[?7l\x1b[10;78Hnowrap"
      "\x1b[?7h\x1b[u\x1b[0;31mback\r\n\ttab\b\bbs\x1b[25;1H\n\n\x1b[7;8mhid\x1b[0m"
      "\x1b]0;swallowed\x07\x1b[3;3H\x1b[K\x1b[1J\x1b[0;255;0;0t\x1b[1;0;0;255tz\x0f\x00end"_b;
  ScreenCells wholeCells;
  ConsoleDevice whole(wholeCells);
  whole.write(stream);
  for (char c : stream)
    device_.write(std::string_view(&c, 1));
  EXPECT_EQ(cells_, wholeCells);
  EXPECT_EQ(device_.cursor(), whole.cursor());
  EXPECT_EQ(device_.pen(), whole.pen());
}

// The replay feeds a byte a call and a finish or an export whole buffers, each through its
// own fast path: real art must leave the same screen, canvas, cursor and pen either way, on
// the screen's width and on a wider one, where the screen and the canvas part.
TEST(ConsoleDeviceFeeds, RealArtFedAByteAtATimeDrawsWhatItDrawsWhole) {
  const std::filesystem::path corpus = MERISKAD_CORPUS_DIR;
  // Without the art the test is reported as skipped, so a build that lacks it does not fail.
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".ans" || extension == ".ANS"))
      files.push_back(entry.path());
  }
  // Keeps a nearly empty directory from passing as if real art had been compared.
  ASSERT_GE(files.size(), 10u);
  DeviceModes wide;
  wide.columns = 160;
  wide.ice = IceColours::on;
  for (const DeviceModes& modes : {DeviceModes{}, wide}) {
    for (const std::filesystem::path& file : files) {
      // Binary mode, so that no platform changes the line ends or stops at a control byte.
      std::ifstream in(file, std::ios::binary);
      const std::string art{std::istreambuf_iterator<char>(in), {}};
      ScreenCells wholeCells;
      Canvas wholeCanvas;
      ConsoleDevice whole(wholeCells, &wholeCanvas);
      whole.setModes(modes);
      whole.write(art);
      ScreenCells byteCells;
      Canvas byteCanvas;
      ConsoleDevice bytewise(byteCells, &byteCanvas);
      // Both devices get the modes before the first byte, because the width decides where lines
      // wrap.
      bytewise.setModes(modes);
      for (std::size_t i = 0; i < art.size(); ++i)
        bytewise.write(std::string_view(art).substr(i, 1));
      SCOPED_TRACE(file.filename().string() + " at " + std::to_string(modes.columns) + " columns");
      ASSERT_EQ(byteCells, wholeCells);
      // The row counts must agree first, so that the loop below asks neither canvas for a row it
      // does not have.
      ASSERT_EQ(byteCanvas.rows(), wholeCanvas.rows());
      for (int row = 1; row <= wholeCanvas.rows(); ++row)
        ASSERT_EQ(byteCanvas.row(row), wholeCanvas.row(row)) << "canvas row " << row;
      EXPECT_EQ(bytewise.cursor(), whole.cursor());
      EXPECT_EQ(bytewise.pen(), whole.pen());
    }
  }
}

}  // namespace
}  // namespace meriskad
