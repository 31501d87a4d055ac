// Real art by other people, replayed by the program in a pseudo-terminal: the terminal's
// final screen must be the screen model's, as the same replay and end menu leave it
// in-process, glyph for glyph and colour for colour, in both colour modes, and nothing
// but the renderer's vocabulary may reach the terminal on the way.

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <regex>
#include <sstream>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "console/Console.hpp"
#include "console/Cp437.hpp"
#include "console/ScreenCells.hpp"
#include "console/Terminfo.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/EndMenu.hpp"
#include "screens/PaceValue.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad::e2e {
namespace {

// What the screen holds when the end menu waits: the program's own replay and end menu,
// run on the simulated platform (at the fastest pace, which changes only the timing).
struct Model {
  ScreenCells cells;
  DeviceModes modes;  // iCE colours from the art's record, its line-end rule
};

Model modelFinalScreen(const std::filesystem::path& file) {
  testing::SimulatedPlatform platform;
  Console console(platform);
  RecordTable table;
  const ArtDetails details = loadArtFile(table, file.string());
  const DeviceModes modes = replayModesFor(details, IceColours::asRecorded);
  PaceValue pace(PaceValue::kFastest);
  EXPECT_EQ(replayArt(console, table, pace, modes), PassOutcome::completed);
  const EndMenu menu(console);
  return Model{console.screen(), modes};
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
  const char* term = nullptr;  // TERM, when not the session's own
};
void PrintTo(const CorpusCase& c, std::ostream* os) {
  *os << c.file << (c.trueColour ? " in 24-bit colour" : " in 16 colours");
  if (c.term != nullptr) *os << " on " << c.term;
}

std::string caseName(const ::testing::TestParamInfo<CorpusCase>& info) {
  std::string name;
  for (const char c : std::string_view(info.param.file))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  name += info.param.trueColour ? "TrueColour" : "SixteenColours";
  for (const char c : std::string_view(info.param.term ? info.param.term : ""))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

class CorpusScreenTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusScreenTest, FinalScreenEqualsTheModel) {
  MERISKAD_REQUIRE_VIEWER();
  const std::filesystem::path file = std::filesystem::path(kCorpusDir) / GetParam().file;
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  const Model model = modelFinalScreen(file);

  ViewerOptions options;
  options.arguments = {file.string()};
  options.trueColour = GetParam().trueColour;
  // What the terminal lacks, as its entry says: none of it may be sent.
  TerminalAbilities abilities;
  if (GetParam().term != nullptr) {
    options.environment.push_back(std::string("TERM=") + GetParam().term);
    abilities = readTerminfo(GetParam().term).value_or(TerminfoEntry{}).abilities;
  }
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
      const Cell& want = model.cells.at(row, column);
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
  EXPECT_EQ(test::findForeignSequence(session.pty().transcript(), abilities), std::nullopt);
  // iCE art shows bright backgrounds where blink was asked for, and nothing blinks.
  if (model.modes.iceColours()) {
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
                      // No ECH and no bce: blanks written where a row would be erased.
                      CorpusCase{"md-lof1.ans", false, "vt100"},
                      CorpusCase{"cheatsheet.ans", true, "vt100"},
                      // iCE colours, and art whose CRs were lost (art that fits the screen:
                      // a taller picture ends scrolled, with another end menu).
                      CorpusCase{"reference/image-textmode/US-CIA.LGO", false},
                      CorpusCase{"reference/image-textmode/US-CIA.LGO", true},
                      CorpusCase{"reference/libansilove-pr/CL!-AL07.ANS", true}),
    caseName);

}  // namespace
}  // namespace meriskad::e2e
