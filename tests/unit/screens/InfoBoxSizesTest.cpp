// The information box on terminals smaller and larger than the screen: it fits the rows
// above the menu's line, and where its lines do not all fit they scroll, so every line
// can be seen and none is clipped away unseen.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/Console.hpp"
#include "screens/EndMenu.hpp"
#include "screens/InfoBox.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad {
namespace {

using testing::SimulatedPlatform;

// 14 fields: a record's with three comment lines, and a long title.
std::vector<InfoField> manyFields() {
  std::vector<InfoField> fields = {{"File", "/art/packs/some-pack/HARBOUR.ANS"},
                                   {"Size", "4123 bytes"},
                                   {"Format", "ansi"},
                                   {"Title", "Harbour at night, with a very long title indeed"},
                                   {"Author", "somebody"},
                                   {"Group", "a group"},
                                   {"Date", "1996-05-04"},
                                   {"Width", "80"},
                                   {"Lines", "25"},
                                   {"iCE colours", "no"},
                                   {"Font", "IBM VGA"}};
  for (int n = 1; n <= 3; ++n)
    fields.push_back({"Comment", "comment line " + std::to_string(n)});
  return fields;
}

std::string boxRow(const CellBox& box, int row) {
  std::string text;
  for (int column = 0; column < box.columns; ++column)
    text.push_back(
        static_cast<char>(box.cells[static_cast<std::size_t>(row * box.columns + column)].glyph));
  return text;
}

TEST(InfoBoxSizes, TheBoxFitsItsRoomAndScrollsOverEveryLine) {
  const std::vector<InfoField> fields = manyFields();
  const CellBox whole = infoBox(fields);
  // Each line's name, as the screen's box shows it: where a line shows, it shows it too.
  std::vector<std::string> names;
  for (int row = 1; row < whole.rows() - 1; ++row)
    names.push_back(boxRow(whole, row).substr(2, 12));
  ASSERT_EQ(names.size(), fields.size());
  struct Case {
    Position room;
    int shownLines;
  };
  const Case cases[] = {
      {{24, 80}, 14}, {{49, 160}, 14}, {{19, 60}, 14}, {{11, 40}, 9}, {{9, 20}, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.room.column) + "x" + std::to_string(c.room.row));
    const int last = infoBoxLastFirstLine(fields, c.room);
    EXPECT_EQ(last, 14 - c.shownLines);
    std::set<int> seenLines;
    for (int first = 0; first <= last; ++first) {
      const CellBox box = infoBox(fields, c.room, first);
      ASSERT_TRUE(box.fitsFrame(c.room));
      ASSERT_EQ(box.rows(), c.shownLines + 2);
      // Centred in its room.
      EXPECT_EQ(box.topLeft.row, (c.room.row - box.rows()) / 2 + 1);
      EXPECT_EQ(box.topLeft.column, (c.room.column - box.columns) / 2 + 1);
      for (int row = 1; row < box.rows() - 1; ++row) {
        const int line = first + row - 1;
        seenLines.insert(line);
        EXPECT_EQ(boxRow(box, row).substr(2, 12), names[static_cast<std::size_t>(line)]) << line;
      }
      // The frame says which lines show, where they do not all fit, and how to see more.
      const std::string top = boxRow(box, 0), bottom = boxRow(box, box.rows() - 1);
      const std::string where =
          std::to_string(first + 1) + "-" + std::to_string(first + c.shownLines) + "/14";
      if (box.columns >= 40) {
        EXPECT_EQ(top.find(where) != std::string::npos, last > 0) << top;
        EXPECT_NE(bottom.find(last > 0 ? "scroll" : "any key closes"), std::string::npos);
      }
    }
    // Every line was in sight at some position.
    EXPECT_EQ(seenLines.size(), fields.size());
  }
}

// The box over the end menu of a 40x12 terminal, through an independent terminal: the
// menu's line stays on the last row, Down and End bring the last lines into sight, and
// another key takes the box away and leaves the window as it was.
TEST(InfoBoxSizes, OnASmallTerminalTheKeysScrollTheBoxAndAnotherClosesIt) {
  SimulatedPlatform platform;
  platform.setTerminalSize({12, 40});
  test::VtermScreen terminal(12, 40);
  std::size_t fed = 0;
  const auto shows = [&](std::string_view text) {
    terminal.feed(std::string_view(platform.output()).substr(fed));
    fed = platform.output().size();
    for (int row = 1; row <= 12; ++row)
      if (terminal.rowText(row).find(text) != std::string::npos) return true;
    return false;
  };
  std::vector<bool> looks;
  const auto lookFor = [&](std::vector<std::string> texts, std::string key) {
    platform.lookThenTypeWhenIdle(
        [&looks, &shows, texts] {
          for (const std::string& text : texts)
            looks.push_back(shows(text));
        },
        std::move(key));
  };
  Console console(platform);
  console.clearScreen();
  console.openConsoleStream();
  for (int n = 1; n <= 30; ++n)
    console.streamWrite("row " + std::to_string(n) + "\r\n");
  lookFor({}, "i");
  lookFor({"1-9/14", "HARBOUR.ANS", "[Esc] Quit"}, "\x1b[B");  // Down
  lookFor({"2-10/14", "Size:"}, "\x1b[F");                     // End
  lookFor({"6-14/14", "comment line 3"}, "x");                 // closes the box
  lookFor({"row 30", "[Esc] Quit"}, "a");
  EXPECT_EQ(showEndMenu(console, manyFields()), EndMenuChoice::again);
  EXPECT_EQ(looks, std::vector<bool>(looks.size(), true));
  EXPECT_EQ(looks.size(), 9u);
}

// The terminal shrinks while the box is up: the window under it and the menu's line are
// fitted first, then the box is laid out again over them, scrolling now.
TEST(InfoBoxSizes, AResizeUnderTheBoxRefitsTheWindowAndTheBox) {
  SimulatedPlatform platform;
  Console console(platform);
  console.clearScreen();
  console.openConsoleStream();
  for (int n = 1; n <= 30; ++n)
    console.streamWrite("row " + std::to_string(n) + "\r\n");
  std::string lastRow, boxTop;
  platform.typeWhenIdle("i");
  platform.lookThenTypeWhenIdle([&] { platform.resizeNow({12, 40}); }, "");
  platform.lookThenTypeWhenIdle(
      [&] {
        // What a terminal of 40x12 shows from the repaint that followed the resize on.
        test::VtermScreen small(12, 40);
        small.feed(std::string_view(platform.output()).substr(platform.output().rfind("\x1b[2J")));
        lastRow = small.rowText(12);
        for (int row = 1; row <= 11; ++row)
          if (small.rowText(row).find("SAUCE") != std::string::npos) boxTop = small.rowText(row);
      },
      "q");
  platform.typeWhenIdle("a");
  EXPECT_EQ(showEndMenu(console, manyFields()), EndMenuChoice::again);
  EXPECT_NE(lastRow.find("[Esc] Quit"), std::string::npos) << lastRow;
  EXPECT_NE(boxTop.find("1-9/14"), std::string::npos) << boxTop;
  EXPECT_EQ(console.shownScreen(), console.screen());
}

}  // namespace
}  // namespace meriskad
