// The title replayed through the console's own interpreter, checked against the
// finished picture and the frames of the animation.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/ConsoleDevice.hpp"
#include "console/Cp437.hpp"
#include "console/ScreenCells.hpp"
#include "title/TitleSequence.hpp"

namespace meriskad {
namespace {

// Keeps a full copy of the screen for each step, so a test can look at any frame and not just the
// last. Steps count from 1 in the tests, the vectors from 0.
struct Replay {
  std::vector<ScreenCells>
      afterStep;  // afterStep[n - 1]: the screen once step n and its CR LF are out
  // Taken before the CR LF, which would move the cursor to the next row and hide where the chunk
  // itself left it.
  std::vector<Position> cursorBeforeCrLf;
  Cell penAfterwards;  // what a glyph written after the last step looks like
};

// Feeds the chunks to one device without their pauses, so colours, saved cursor and picture carry
// over from step to step as they do on the console. The CR LF goes out separately because the
// chunks hold none.
Replay replayTitle() {
  Replay replay;
  ScreenCells cells;
  ConsoleDevice device(cells);
  for (const TitleStep& step : kTitleSequence) {
    device.write(step.chunk);
    replay.cursorBeforeCrLf.push_back(device.cursor());
    device.write("\r\n");
    replay.afterStep.push_back(cells);
  }
  // Written after the last snapshot, so this probe shows up in no frame. It moves the cursor one
  // column right, which is why the cell is read at column - 1.
  device.write("x");
  replay.penAfterwards = cells.at(device.cursor().row, device.cursor().column - 1);
  return replay;
}

// Takes a step from 1 to 36; at() throws for step 0 or one past the end. The result refers into
// the replay, so the replay must outlive it.
const ScreenCells& afterStep(const Replay& replay, int step) {
  return replay.afterStep.at(static_cast<std::size_t>(step - 1));
}

// Both columns count from 1 and are included: 15 to 19 gives five glyphs. A glyph can take several
// bytes in UTF-8, so compare whole strings and not their lengths.
std::string utf8Row(const ScreenCells& cells, int row, int firstColumn = 1, int lastColumn = 80) {
  std::string text;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    text += cp437ToUtf8(cells.at(row, column).glyph);
  }
  return text;
}

// A file that cannot be opened gives no rows, which the caller's size check reports.
std::vector<std::string> readFixtureRows() {
  std::ifstream file(MERISKAD_SOURCE_DIR "/tests/fixtures/title_screen.txt");
  std::vector<std::string> rows;
  for (std::string line; std::getline(file, line);)
    rows.push_back(line);
  return rows;
}

TEST(TitleScreen, FinishedPictureMatchesTheDrawing) {
  const std::vector<std::string> expected = readFixtureRows();
  // Must stop the test on a mismatch, since the loop below indexes expected without a bounds
  // check: row 2 reads index 0 and row 23 index 21.
  ASSERT_EQ(expected.size(), 22u) << "fixture holds rows 2 to 23";
  const Replay replay = replayTitle();
  const ScreenCells& screen = replay.afterStep.back();
  const std::string blankRow(80, ' ');
  EXPECT_EQ(utf8Row(screen, 1), blankRow);
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(utf8Row(screen, row), expected[static_cast<std::size_t>(row - 2)]) << "row " << row;
  }
  EXPECT_EQ(utf8Row(screen, 24), blankRow);
  EXPECT_EQ(utf8Row(screen, 25), blankRow);
}

// A stretch of one row, both end columns included, that has the same colours throughout.
struct ColourRun {
  const char* what;
  int row;
  int firstColumn;
  int lastColumn;
  int foreground;  // -1 for blanks, whose foreground never shows
  int background;  // -1 where a full block hides it
};

TEST(TitleScreen, FinishedPictureHasItsColours) {
  const ColourRun runs[] = {
      {"cabinet top", 2, 15, 66, 9, 0},
      {"cabinet right side", 10, 67, 67, 9, 0},
      {"drive bay", 8, 45, 61, 7, 0},
      {"drive slot", 12, 48, 57, 8, 0},
      {"vent bars", 17, 47, 60, 1, 0},
      {"key caps", 19, 10, 13, 3, 0},
      {"space bar", 22, 17, 49, 3, 0},
      {"keyboard front", 23, 5, 60, 9, 0},
      {"grey screen above the window", 8, 14, 41, -1, 7},
      {"window top", 9, 16, 39, 3, 1},
      {"window inside", 12, 17, 38, 3, 1},
      {"window bottom", 14, 16, 39, 3, 1},
      {"shadow corner", 9, 40, 40, 8, 7},
      {"shadow side", 10, 40, 40, 8, -1},
      {"shadow side", 14, 40, 40, 8, -1},
      {"shadow below", 15, 17, 40, 8, 7},
      {"name", 10, 20, 34, 13, 1},
      {"version", 11, 22, 33, 12, 1},
      {"subtitle", 13, 18, 37, 14, 1},
      {"credit", 16, 16, 37, 4, 7},
  };
  const Replay replay = replayTitle();
  const ScreenCells& screen = replay.afterStep.back();
  for (const ColourRun& run : runs) {
    for (int column = run.firstColumn; column <= run.lastColumn; ++column) {
      SCOPED_TRACE(std::string(run.what) + " at " + std::to_string(run.row) + "," +
                   std::to_string(column));
      const Cell& cell = screen.at(run.row, column);
      if (run.foreground >= 0) {
        // The conversion to int makes a failure print the colour as a number and not as a
        // character.
        EXPECT_EQ(int{cell.foreground}, run.foreground);
      }
      if (run.background >= 0) {
        EXPECT_EQ(int{cell.background}, run.background);
      }
    }
  }
  // Covers the whole screen, not just the runs: the prompt's blinking underscore must have left
  // nothing behind.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_FALSE(screen.at(row, column).blink) << row << "," << column;
    }
  }
}

// The last chunk ends with a reset, so the probe glyph must come out in 7 on 0 without blink.
// Otherwise whatever is written after the title would inherit its colours.
TEST(TitleScreen, LeavesTheConsolePenReset) {
  EXPECT_EQ(replayTitle().penAfterwards, (Cell{'x', 7, 0, false}));
}

TEST(TitleScreen, PromptIsWhiteWithABlinkingCursor) {
  const Replay replay = replayTitle();
  const ScreenCells& screen = afterStep(replay, 10);
  EXPECT_EQ(utf8Row(screen, 16, 15, 19), "A:\\>_");
  for (int column = 15; column <= 18; ++column) {
    // The glyph is compared with itself because the text was checked above; only colours and blink
    // are tested here.
    EXPECT_EQ(screen.at(16, column), (Cell{screen.at(16, column).glyph, 15, 0, false}));
  }
  EXPECT_EQ(screen.at(16, 19), (Cell{'_', 15, 0, true}));
}

// keyRow and keyColumn give the left one of the two cells that form the key's top edge. The letter
// shows from pressStep on, and the edge is whole again by restoreStep.
struct TypedLetter {
  char letter;
  int column;  // on row 16
  int keyRow;
  int keyColumn;
  int pressStep;
  int restoreStep;
};

// Each letter takes the cell where the cursor stood and the cursor moves one column on: M lands in
// column 19, where the prompt had its underscore, and the new one blinks in column 20. While the
// key is down its top edge is two underscores.
TEST(TitleScreen, EachTypedLetterPressesItsKey) {
  const TypedLetter letters[] = {
      {'M', 19, 20, 16, 11, 12}, {'E', 20, 21, 37, 13, 14}, {'R', 21, 20, 18, 16, 17},
      {'I', 22, 19, 43, 18, 19}, {'S', 23, 20, 44, 20, 22}, {'K', 24, 19, 45, 23, 24},
      {'A', 25, 19, 45, 25, 26}, {'D', 26, 20, 42, 27, 29},
  };
  const Replay replay = replayTitle();
  for (const TypedLetter& typed : letters) {
    SCOPED_TRACE(std::string("letter ") + typed.letter);
    // The last letter's cursor comes one step later, in step 28.
    const int cursorStep = typed.letter == 'D' ? 28 : typed.pressStep;
    const ScreenCells& pressed = afterStep(replay, typed.pressStep);
    EXPECT_EQ(pressed.at(16, typed.column), (Cell{std::uint8_t(typed.letter), 15, 0, false}));
    EXPECT_EQ(afterStep(replay, cursorStep).at(16, typed.column + 1), (Cell{'_', 15, 0, true}));
    EXPECT_EQ(utf8Row(pressed, typed.keyRow, typed.keyColumn, typed.keyColumn + 1), "__");
    const ScreenCells& restored = afterStep(replay, typed.restoreStep);
    EXPECT_EQ(utf8Row(restored, typed.keyRow, typed.keyColumn, typed.keyColumn + 1), "╔╗");
    EXPECT_EQ(restored.at(typed.keyRow, typed.keyColumn).foreground, 3);
    EXPECT_EQ(restored.at(typed.keyRow, typed.keyColumn + 1).foreground, 3);
  }
}

// Step 29 presses Enter, whose top edge is three cells wide, and clears the typed line. The 13
// blanks cover four prompt glyphs in columns 15 to 18, eight letters up to 26 and the cursor in
// 27.
TEST(TitleScreen, EnterStartsTheCommand) {
  const Replay replay = replayTitle();
  const ScreenCells& started = afterStep(replay, 29);
  EXPECT_EQ(utf8Row(started, 20, 50, 52), "___");
  EXPECT_EQ(utf8Row(started, 16, 15, 27), std::string(13, ' '));
  EXPECT_EQ(utf8Row(afterStep(replay, 32), 20, 50, 52), "╔═╗");
  EXPECT_EQ(afterStep(replay, 32).at(20, 51).foreground, 3);
}

// Glyph 15 is the sun of code page 437. It comes on in step 29, the same step that presses Enter,
// and must survive each redraw up to step 35.
TEST(TitleScreen, DriveLightIsTheRedSunUntilTheLastStep) {
  const Replay replay = replayTitle();
  EXPECT_EQ(afterStep(replay, 28).at(9, 59).glyph, ' ');
  for (int step = 29; step <= 35; ++step) {
    const Cell& light = afterStep(replay, step).at(9, 59);
    EXPECT_EQ(light.glyph, 15) << "step " << step;
    EXPECT_EQ(light.foreground, 4) << "step " << step;
  }
  EXPECT_EQ(afterStep(replay, 36).at(9, 59).glyph, ' ');
  EXPECT_EQ(afterStep(replay, 36).at(9, 59).background, 0);
}

TEST(TitleScreen, NoStepScrollsOrWraps) {
  // A scroll would pull row 2 into row 1 and a wrap needs a glyph in column 80,
  // so rows 1, 24, 25 and the columns right of the picture stay blank throughout.
  const Replay replay = replayTitle();
  // A default cell, so colours and blink are compared as well as the glyph; a coloured blank
  // outside the picture fails too.
  const Cell blank{};
  for (int step = 1; step <= 36; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const Position cursor = replay.cursorBeforeCrLf[static_cast<std::size_t>(step - 1)];
    // With the cursor on row 25, the line feed that follows the chunk would scroll the screen.
    EXPECT_LT(cursor.row, 25);
    const ScreenCells& screen = afterStep(replay, step);
    for (int row = 1; row <= 25; ++row) {
      // Rows 1, 24 and 25 are checked from column 1, the picture's own rows only from column 71.
      // Looking after each step matters, as a later chunk could paint over a stray glyph before
      // the end.
      const bool outside = row == 1 || row >= 24;
      for (int column = outside ? 1 : 71; column <= 80; ++column) {
        EXPECT_EQ(screen.at(row, column), blank) << row << "," << column;
      }
    }
  }
}

}  // namespace
}  // namespace meriskad
