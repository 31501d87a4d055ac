// Real art by other people, replayed by the real binary: the terminal's final
// screen must be our own model's final screen, glyph for glyph and colour for
// colour, in both colour modes, and nothing but the renderer's vocabulary may
// reach the terminal on the way.

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "art/ArtLoader.hpp"
#include "art/PacedDisplay.hpp"
#include "art/Sauce.hpp"
#include "art/StatusBar.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/Cp437.hpp"
#include "console/ScreenCells.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad::e2e {
namespace {

void drawKeyHelp(ScreenCells& cells, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    cells.at(25, 2 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), 1, 3, false};
}

// The modes the viewer reads a file in: iCE colours from its record, its line-end rule.
DeviceModes modesOf(std::string_view fileBytes) {
  ArtDetails details;
  details.sauce = findSauce(fileBytes).record;
  details.lineEnds = lineEndsOf(splitIntoRecords(fileBytes).text());
  return replayModesFor(details, IceColours::asRecorded);
}

// What the screen should hold when the end menu waits: the replay's reset, every
// character through the console device, the status bar wherever the redraw rule
// fires, and the end menu over row 25.
ScreenCells modelFinalScreen(std::string_view fileBytes) {
  const RecordTable table = splitIntoRecords(fileBytes);
  ScreenCells cells;
  cells.fill(Cell{' ', 0, 0, false});
  ConsoleDevice device(cells);
  device.setModes(modesOf(fileBytes));
  device.write("\x1b[0m\x1b[2J\r\n");
  for (std::size_t n = 1; n <= table.count(); ++n) {
    const std::string_view record = table.record(n);
    for (std::size_t p = 1; p <= record.size(); ++p) {
      device.write(record.substr(p - 1, 1));
      if (statusBarRedrawDue(record, p)) drawKeyHelp(cells, kStatusBarText);
    }
  }
  drawKeyHelp(cells, kEndMenuText);
  return cells;
}

std::string describeModelCell(const Cell& cell) {
  return "'" + std::string(cp437ToUtf8(cell.glyph)) + "' " + std::to_string(cell.foreground) +
         " on " + std::to_string(cell.background) + (cell.blink ? " blinking" : "");
}

// The parameters of every SGR sequence in `bytes`, the colours of 38;2 and 48;2 left out.
std::vector<int> renditionParameters(const std::string& bytes) {
  static const std::regex kSgr("\x1b\\[([0-9;]*)m");
  std::vector<int> found;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kSgr);
       it != std::sregex_iterator(); ++it) {
    std::vector<int> numbers;
    std::stringstream list((*it)[1].str());
    for (std::string number; std::getline(list, number, ';');)
      numbers.push_back(number.empty() ? 0 : std::stoi(number));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      found.push_back(numbers[i]);
      if ((numbers[i] == 38 || numbers[i] == 48) && i + 1 < numbers.size() && numbers[i + 1] == 2)
        i += 4;
    }
  }
  return found;
}

struct CorpusCase {
  const char* file;
  bool trueColour;
};
void PrintTo(const CorpusCase& c, std::ostream* os) {
  *os << c.file << (c.trueColour ? " in 24-bit colour" : " in 16 colours");
}

std::string caseName(const ::testing::TestParamInfo<CorpusCase>& info) {
  std::string name;
  for (const char c : std::string_view(info.param.file))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name + (info.param.trueColour ? "TrueColour" : "SixteenColours");
}

class CorpusScreenTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusScreenTest, FinalScreenEqualsTheModel) {
  MERISKAD_REQUIRE_VIEWER();
  const std::filesystem::path file = std::filesystem::path(kCorpusDir) / GetParam().file;
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ScreenCells model = modelFinalScreen(bytes);

  ViewerOptions options;
  options.arguments = {file.string()};
  options.trueColour = GetParam().trueColour;
  ViewerSession session(options);
  // A space ends the title's wait; eight "+" bring the pace to its fastest.
  ASSERT_TRUE(session.passTitle(" ++++++++")) << session.dump();
  // The title blinks in places; the replay's bytes start after it.
  const std::size_t replayStart = session.pty().transcript().size();
  ASSERT_TRUE(session.waitFor([&] { return session.showsAt(25, 2, kEndMenuText); }, 30s))
      << session.dump();
  session.pty().pump(100ms);

  int mismatches = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& want = model.at(row, column);
      const SeenCell seen = seenCell(session.screen(), row, column);
      const std::string glyph = want.glyph == 0 ? " " : std::string(cp437ToUtf8(want.glyph));
      if (!looksLike(seen, glyph, want.foreground, want.background, want.blink) &&
          ++mismatches <= 10)
        ADD_FAILURE() << "row " << row << " column " << column << ": terminal shows "
                      << describe(seen) << ", model holds " << describeModelCell(want);
    }
  }
  EXPECT_EQ(mismatches, 0) << session.dump();
  // Rows reach the terminal's scrollback only where the picture itself scrolled them off.
  EXPECT_EQ(session.screen().scrolledRows(), test::rowsScrolledByRegion(session.pty().transcript()))
      << "rows pushed into the terminal's scrollback";
  EXPECT_EQ(test::findForeignSequence(session.pty().transcript()), std::nullopt);
  // iCE art shows bright backgrounds where blink was asked for, and nothing blinks.
  if (modesOf(bytes).iceColours) {
    const std::vector<int> sgr =
        renditionParameters(session.pty().transcript().substr(replayStart));
    EXPECT_EQ(std::count(sgr.begin(), sgr.end(), 5), 0) << "SGR 5 sent for iCE art";
    int bright = 0;
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        bright += seenCell(session.screen(), row, column).background >= 8 ? 1 : 0;
    EXPECT_GT(bright, 0) << "no bright background on the screen";
  }

  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit(10s));
}

INSTANTIATE_TEST_SUITE_P(
    , CorpusScreenTest,
    ::testing::Values(CorpusCase{"controlcharacters.ans", false},
                      CorpusCase{"controlcharacters.ans", true}, CorpusCase{"xmasz.ans", false},
                      CorpusCase{"xmasz.ans", true}, CorpusCase{"cheatsheet.ans", false},
                      CorpusCase{"cheatsheet.ans", true}, CorpusCase{"md-lof1.ans", false},
                      CorpusCase{"md-lof1.ans", true},
                      // iCE colours, and art whose CRs were lost (art that fits the screen:
                      // a taller picture ends scrolled, with another end menu).
                      CorpusCase{"reference/image-textmode/US-CIA.LGO", false},
                      CorpusCase{"reference/image-textmode/US-CIA.LGO", true},
                      CorpusCase{"reference/libansilove-pr/CL!-AL07.ANS", true}),
    caseName);

}  // namespace
}  // namespace meriskad::e2e
