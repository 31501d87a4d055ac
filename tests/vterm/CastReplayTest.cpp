// A recorded replay played back: its events fed to an independent terminal end on the
// replay's final screen, and their times keep the replay's pace.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/ExportRun.hpp"
#include "art/ArtLoader.hpp"
#include "console/CellAppearance.hpp"
#include "console/Cp437.hpp"
#include "export/ArtPicture.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/Json.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::test {
namespace {

namespace fs = std::filesystem;
using meriskad::testing::JsonValue;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<JsonValue> castLines(const std::string& cast) {
  std::vector<JsonValue> lines;
  std::istringstream in(cast);
  for (std::string line; std::getline(in, line);)
    lines.push_back(meriskad::testing::parseJson(line));
  return lines;
}

std::size_t artCharacters(const RecordTable& table) {
  std::size_t count = 0;
  for (std::size_t n = 1; n <= table.count(); ++n)
    count += table.record(n).size();
  return count;
}

class CastReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(CastReplay, EndsOnTheFinalScreenAtThePace) {
  const fs::path art = fs::path(MERISKAD_CORPUS_DIR) / GetParam();
  if (!fs::exists(art)) GTEST_SKIP() << "no corpus";
  meriskad::testing::TempDirectory dir;
  Options options;
  options.names = {art.string()};
  options.castFile = (dir.path() / "replay.cast").string();
  std::ostringstream out, errors;
  ASSERT_EQ(runExports(options, out, errors), 0) << errors.str();
  EXPECT_EQ(out.str(), "");

  const std::vector<JsonValue> cast = castLines(readFile(*options.castFile));
  ASSERT_GE(cast.size(), 2u);
  EXPECT_EQ(cast[0]["version"].number(), 2);
  EXPECT_EQ(cast[0]["width"].number(), 80);
  EXPECT_EQ(cast[0]["height"].number(), 25);
  RecordTable table;
  const ArtDetails details = loadArtFile(table, art.string());
  if (details.sauce && !details.sauce->title.empty()) {
    std::string title;
    for (char c : details.sauce->title)
      title += cp437ToUtf8(static_cast<std::uint8_t>(c));
    EXPECT_EQ(cast[0]["title"].string(), title);
  } else {
    EXPECT_FALSE(cast[0].has("title"));
  }

  // Played back: the art's last 24 rows as the replay left them (row 25 is the key help's
  // when the art leaves it alone).
  VtermScreen term;
  double previous = 0;
  const double step = PaceValue(PaceValue::kStart).stepCount() * 0.0005;
  for (std::size_t i = 1; i < cast.size(); ++i) {
    const auto& event = cast[i].array();
    ASSERT_EQ(event.size(), 3u);
    ASSERT_EQ(event[1].string(), "o");
    const double at = event[0].number();
    // A character that changes nothing on the screen sends nothing, so the gaps are
    // whole numbers of characters.
    const double characters = (at - previous) / step;
    ASSERT_NEAR(characters, std::round(characters), 0.01) << "event " << i << " at " << at;
    previous = at;
    // The last event gives the terminal back: it is looked at on its own below.
    if (i + 1 < cast.size()) term.feed(event[2].string());
  }
  const ArtPicture drawn(table);
  for (int row = 1; row < kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = drawn.canvas().screenRow(row)[static_cast<std::size_t>(column - 1)];
      ASSERT_EQ(term.cellText(row, column), cp437ToUtf8(cell.glyph)) << row << "," << column;
      if (!showsBackgroundOnly(cell)) {
        ASSERT_EQ(term.cellForeground(row, column).pcColour(), cell.foreground)
            << row << "," << column;
      }
      if (!showsForegroundOnly(cell)) {
        ASSERT_EQ(term.cellBackground(row, column).pcColour(), cell.background)
            << row << "," << column;
      }
    }
  }

  // The recording ends with the cursor at the start of the row below the picture, where
  // the player's prompt goes, as a stopped run leaves it: all blank from there down.
  const int lastDrawn = [&] {
    for (int row = kScreenRows; row >= 1; --row)
      for (int column = 1; column <= kScreenColumns; ++column)
        if (term.cellText(row, column) != " " ||
            term.cellBackground(row, column).pcColour().value_or(0) != 0)
          return row;
    return 0;
  }();
  ASSERT_GT(lastDrawn, 0);
  const int scrolledBefore = term.scrolledRows();
  term.feed(cast.back().array()[2].string());
  const int scrolled = lastDrawn == kScreenRows ? 1 : 0;
  EXPECT_EQ(term.cursor(), (Position{lastDrawn + 1 - scrolled, 1}));
  EXPECT_EQ(term.scrolledRows() - scrolledBefore, scrolled);

  // The whole replay lasts its characters at the pace, within 1%.
  const double expected = static_cast<double>(artCharacters(table)) * step;
  EXPECT_NEAR(previous, expected, expected * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CastReplay,
                         ::testing::Values("xmasz.ans", "md-lof1.ans",
                                           "reference/image-textmode/LD-AF1.ANS"));

}  // namespace
}  // namespace meriskad::test
