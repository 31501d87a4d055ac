#include "art/ReplayWalk.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/RecordTable.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {
namespace {

RecordTable tableOf(const std::vector<std::string_view>& records) {
  RecordTable table;
  for (std::string_view record : records)
    table.append(record);
  return table;
}

// What a walk sends, and after how many of its bytes the status bar is drawn again.
struct Sent {
  std::string bytes;
  std::vector<std::size_t> redrawsAfter;
  int steps = 0;
};

template <typename Advance>
Sent walkWhole(ReplayWalk& walk, Advance advance) {
  Sent sent;
  while (!walk.atEnd()) {
    const ReplayStep step = advance(walk);
    sent.bytes += step.bytes;
    if (step.statusBarDue) sent.redrawsAfter.push_back(sent.bytes.size());
    ++sent.steps;
  }
  return sent;
}

// The runs that finish a replay at once must send what the paced replay sends, byte for
// byte, with the status bar drawn again after the same bytes: the rule reads one record at
// a time, so a "2J" cut between two records never counts.
TEST(ReplayWalk, RunsSendWhatTheCharactersSendWithTheSameRedraws) {
  const std::vector<std::vector<std::string_view>> tables = {
      {"\x1b[2JX", "plain", "", "2J2J2"},
      {"ab2", "JX"},  // split across records: no redraw
      {"", "", "\x1b[2J"},
      {"2JX2J", "x"},
      {},
  };
  for (const auto& records : tables) {
    const RecordTable table = tableOf(records);
    ReplayWalk byCharacter(table), byRun(table);
    const Sent characters = walkWhole(byCharacter, [](ReplayWalk& w) { return w.next(); });
    const Sent runs = walkWhole(byRun, [](ReplayWalk& w) { return w.nextRun(); });
    EXPECT_EQ(characters.bytes, std::string(table.text()));
    EXPECT_EQ(characters.steps, static_cast<int>(table.text().size()));
    EXPECT_EQ(runs.bytes, characters.bytes);
    EXPECT_EQ(runs.redrawsAfter, characters.redrawsAfter) << table.text();
    // One run up to each redraw, and one for the rest.
    EXPECT_LE(runs.steps, static_cast<int>(characters.redrawsAfter.size()) + 1);
  }
}

TEST(ReplayWalk, TheRedrawsOfTheCharacterWalkFollowTheRule) {
  const RecordTable table = tableOf({"\x1b[2JX", "2J", "2J2J2"});
  ReplayWalk walk(table);
  const Sent sent = walkWhole(walk, [](ReplayWalk& w) { return w.next(); });
  // After the X of the first record, and after the third and fifth byte of the last.
  EXPECT_EQ(sent.redrawsAfter, (std::vector<std::size_t>{5, 10, 12}));
}

TEST(ReplayWalk, RestartGoesBackToTheFirstCharacter) {
  const RecordTable table = tableOf({"", "abc"});
  ReplayWalk walk(table);
  EXPECT_EQ(walk.next().bytes, "a");
  EXPECT_EQ(walk.next().bytes, "b");
  walk.restart();
  EXPECT_EQ(walk.next().bytes, "a");
}

TEST(ReplayWalk, APictureGoesCellByCellWithALineBreakBeforeEachRowAndItsColumnsCut) {
  TextImage picture;
  picture.width = 3;
  picture.height = 2;
  for (std::uint8_t glyph = 'a'; glyph < 'a' + 6; ++glyph)
    picture.cells.push_back(Cell{.glyph = glyph});
  picture.palette = vgaPalette();
  ReplayWalk walk(picture, 2, false);
  EXPECT_EQ(walk.preamble(), "\x1b[H");
  std::string seen;
  while (!walk.atEnd()) {
    const ReplayStep step = walk.next();
    seen += step.bytes;
    ASSERT_TRUE(step.cell);
    seen += static_cast<char>(step.cell->glyph);
  }
  EXPECT_EQ(seen, "ab\r\nde");
}

TEST(ReplayWalk, APictureCellKeepsTheBlinkRule) {
  TextImage picture;
  picture.width = picture.height = 1;
  picture.cells = {Cell{.glyph = 'x', .background = 9}};
  picture.palette = vgaPalette();
  ReplayWalk withoutIce(picture, 80, false), withIce(picture, 80, true);
  const Cell blinking = *withoutIce.next().cell;
  EXPECT_EQ(blinking.background, 1);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(withIce.next().cell->background, 9);
}

}  // namespace
}  // namespace meriskad
