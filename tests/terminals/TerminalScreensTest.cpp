// The real binary in real terminals, held cell by cell to the program's own picture of
// what it shows: the end of a replay with the end menu, the menus, the goodbye, and the
// terminal as the run leaves it. A terminal that cannot start here is skipped, and says why.
//
// The few checks below run with the other tests; MERISKAD_TERMINAL_MATRIX=full (see
// scripts/terminal-matrix.sh) runs every piece in every terminal, colour mode and size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/terminals/ExpectedScreens.hpp"
#include "tests/terminals/RealTerminals.hpp"
#include "tests/terminals/TestPieces.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// How long a screen may take to appear: the replay of the largest corpus file on the
// fast clock at the fastest pace, under load.
constexpr auto kScreenLimit = 30s;

std::string fromEnvironment(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// The programs under test; another build's (an older commit's) may be named instead.
std::string fastBinary() {
  return fromEnvironment("MERISKAD_TERMINALS_FAST_BINARY", MERISKAD_FAST_BINARY);
}
// On the real clock: the title's wait and the load error's pause last long enough there to
// be photographed.
std::string realBinary() {
  return fromEnvironment("MERISKAD_TERMINALS_BINARY", MERISKAD_BINARY);
}

XServer& display() {
  static XServer server;
  return server;
}

// One run of the viewer in one terminal: the command line, the keys, the size.
struct Check {
  std::string terminal;
  std::string piece;    // a path
  std::string colours;  // --colors
  TerminalSize size{25, 80};
  enum class Flow { finalScreen, menus, title } flow = Flow::finalScreen;

  std::string name() const {
    std::string n = terminal + "_" + fs::path(piece).stem().string() + "_" + colours + "_" +
                    std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                    (flow == Flow::menus   ? "_menus"
                     : flow == Flow::title ? "_title"
                                           : "");
    for (char& c : n)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
  }
};

void PrintTo(const Check& check, std::ostream* out) {
  *out << check.name();
}

// What the load prompt is given: a folder of two names that share a start, so Tab
// completes to "h" ... and a second Tab lists both.
struct LoadFolder {
  TempDirectory folder;
  LoadFolder() {
    folder.write("harbour-a.ans", "A\r\n");
    folder.write("harbour-b.ans", "B\r\n");
  }
};

// With MERISKAD_TERMINALS_PICTURES set to a folder, every screen judged is kept there as a
// PNG, to be looked at.
void keepPicture(RealTerminal& terminal, const Check& check, const std::string& what) {
  const std::string folder = fromEnvironment("MERISKAD_TERMINALS_PICTURES", "");
  if (folder.empty()) return;
  fs::create_directories(folder);
  terminal.savePicture(folder + "/" + check.name() + "-" + what + ".png");
}

// Art 160 columns wide (its SAUCE record says so), for a terminal as wide: bands of the
// 16 colours behind letters, one row each.
std::string wideArt() {
  std::string art;
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 159; column += 10)
      art += "\x1b[" + std::to_string(40 + (column / 10 + row) % 8) + ";" +
             std::to_string(30 + (column / 10 + row + 3) % 8) + "m" +
             std::string(10, static_cast<char>('A' + (column / 10 + row) % 26))
                 .substr(0, column + 10 > 159 ? 9 : 10);
    art += "\x1b[0m\r\n";
  }
  SauceFields sauce;
  sauce.width = 160;
  sauce.height = 20;
  return art + "\x1a" + sauceBlock(sauce);
}
constexpr std::string_view kWidePiece = "wide-160.ans";

// With MERISKAD_TERMINAL_RESULTS naming a file, each check appends a line to it: the
// terminal, its version, the check and passed, failed or skipped (for the matrix's table).
class ResultLine {
 public:
  explicit ResultLine(const Check& check) : check_(check) {}
  ~ResultLine() {
    const std::string file = fromEnvironment("MERISKAD_TERMINAL_RESULTS", "");
    const TerminalKind* kind = terminalKind(check_.terminal);
    if (file.empty() || kind == nullptr) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const char* outcome = ::testing::Test::HasFailure() ? "failed"
                          : test->result()->Skipped()   ? "skipped"
                                                        : "passed";
    std::ofstream(file, std::ios::app) << check_.terminal << '\t' << kind->version() << '\t'
                                       << check_.name() << '\t' << outcome << '\n';
  }
  ResultLine(const ResultLine&) = delete;
  ResultLine& operator=(const ResultLine&) = delete;

 private:
  const Check& check_;
};

class RealTerminalScreens : public ::testing::TestWithParam<Check> {};

TEST_P(RealTerminalScreens, ShowWhatTheProgramMeans) {
  const Check& check = GetParam();
  const ResultLine result(check);
  const TerminalKind* kind = terminalKind(check.terminal);
  ASSERT_NE(kind, nullptr) << check.terminal;
  LoadFolder load;
  const std::string piece =
      check.piece == kWidePiece ? load.folder.write(kWidePiece, wideArt()) : check.piece;
  if (!fs::exists(piece)) GTEST_SKIP() << "no " << piece;

  // The art in characters: pictures where the terminal takes them are no cells to judge.
  ViewerRun run{{"--no-title", "--graphics=off", "--pace=1", "--colors=" + check.colours, piece},
                check.size,
                {}};
  if (check.flow == Check::Flow::title) run.arguments.erase(run.arguments.begin());
  const std::string folder = load.folder.path().string() + "/";
  if (check.flow == Check::Flow::menus) {
    // The info box, any key, the load prompt: a Tab list, a cleared line, a name that is
    // not there and the prompt asking again.
    // Then an empty answer replays the art, and Escape at its end menu says goodbye.
    run.keys = {"I", " ", "L", folder + "har\t\t", "\x1b", folder + "nothing.ans\r", "\r", "\x1b"};
  } else if (check.flow == Check::Flow::title) {
    // Any key at the title's last frame, then the replay to its end menu.
    run.keys = {" ", "\x1b"};
  } else {
    run.keys = {"\x1b"};
  }
  const ExpectedRun expected = expectedRun(run);
  ASSERT_EQ(expected.failure, "");
  if (check.flow == Check::Flow::finalScreen) {
    // The end menu, which Escape leaves, names that key whole on the terminal's last row
    // whatever its size: the terminal is held to that screen below.
    ASSERT_FALSE(expected.stops.empty());
    const ExpectedScreen& menu = expected.stops.back().screen;
    EXPECT_NE(menu.cells.rowText(menu.rows).find("[Esc] Quit"), std::string::npos)
        << menu.cells.rowText(menu.rows);
  }

  TempDirectory scratch;
  // These checks are of the characters: a terminal that shows pictures is not asked to.
  const TerminalCommand command{
      check.flow == Check::Flow::finalScreen ? fastBinary() : realBinary(),
      run.arguments,
      {"MERISKAD_GRAPHICS=off"},
      scratch.path() / "status"};
  std::string whyNot;
  const auto terminal = kind->start(*kind, display(), check.size, command, whyNot);
  if (!terminal) GTEST_SKIP() << check.terminal << " cannot start here: " << whyNot;

  for (std::size_t i = 0; i < expected.stops.size(); ++i) {
    const ExpectedStop& stop = expected.stops[i];
    const ScreenVerdict verdict =
        awaitScreen(*terminal, stop.screen, expected.colours, kScreenLimit);
    EXPECT_TRUE(verdict.matches()) << stop.what() << " " << (stop.keys ? *stop.keys : "")
                                   << " (moment " << i + 1 << "): " << verdict.describe();
    keepPicture(*terminal, check, "moment" + std::to_string(i + 1));
    if (!verdict.matches()) return;
    if (stop.keys) terminal->type(*stop.keys);
  }
  std::error_code ignored;
  // The palette is put back as the run leaves: a terminal that draws its cells again at
  // once (kitty) shows the goodbye in its own 16 colours then, one that does not (xterm)
  // in the VGA's until it next repaints. Either is right.
  ScreenVerdict goodbye;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  do {
    goodbye = terminal->judge(expected.last, expected.colours);
    if (!goodbye.matches() && expected.colours == ColourChoice::palette)
      if (const ScreenVerdict own = terminal->judge(expected.last, ColourChoice::sixteen);
          own.matches())
        goodbye = own;
    if (!goodbye.matches()) std::this_thread::sleep_for(100ms);
  } while (!goodbye.matches() && std::chrono::steady_clock::now() < deadline);
  EXPECT_TRUE(goodbye.matches()) << "the goodbye: " << goodbye.describe();
  keepPicture(*terminal, check, "goodbye");
  // Then the shell prints its probe where the run left the cursor, once it has the status.
  const fs::path statusFile = scratch.path() / "status";
  const auto written = [&] {
    return fs::exists(statusFile) && fs::file_size(statusFile, ignored) > 0;
  };
  for (int tries = 0; tries < 100 && !written(); ++tries)
    std::this_thread::sleep_for(50ms);
  terminal->type("\r");
  ScreenVerdict after;
  for (int tries = 0; tries < 50 && !after.matches(); ++tries) {
    std::this_thread::sleep_for(100ms);
    after = terminal->judgeProbe(*expected.last.cursor);
  }
  EXPECT_TRUE(after.matches()) << "the terminal after the run: " << after.describe();
  std::ifstream status(statusFile);
  int exitStatus = -1;
  status >> exitStatus;
  EXPECT_EQ(exitStatus, expected.exitStatus);
}

std::string sample() {
  return samplePiece();
}
std::string corpus(const std::string& name) {
  return std::string(MERISKAD_CORPUS_DIR) + "/" + name;
}

// The subset that runs with every test run: each terminal once on the sample (VTE's
// palette set and put back too), the reverse-video erases of the corpus in xterm, a full
// block's stripe in xterm with DejaVu, and the menus, the goodbye and the palette put back.
std::vector<Check> everyRunChecks() {
  return {
      {"xterm", sample(), "truecolor"},
      {"xterm", corpus("zO-flyingEagleTutorial.ANS"), "truecolor"},
      {"xterm-dejavu", sample(), "truecolor"},
      {"kitty", sample(), "truecolor"},
      {"urxvt", sample(), "16"},
      {"st", sample(), "truecolor"},
      {"lxterminal", sample(), "truecolor"},
      {"lxterminal", sample(), "palette"},
      {"tmux", sample(), "truecolor"},
      {"tmux", sample(), "16", {24, 80}},
      {"xterm", sample(), "palette", {25, 80}, Check::Flow::menus},
      {"kitty", sample(), "truecolor", {25, 80}, Check::Flow::title},
      {"xterm", sample(), "16", {20, 60}},
      {"xterm", sample(), "truecolor", {50, 160}},
      {"xterm", std::string(kWidePiece), "truecolor", {25, 160}},
  };
}

std::vector<Check> fullMatrix() {
  const std::vector<std::string> pieces = sampleAndCorpusPieces();
  std::vector<Check> checks;
  for (const TerminalKind& kind : terminalKinds())
    for (const std::string& piece : pieces)
      for (const char* colours : {"16", "truecolor", "palette"})
        for (const TerminalSize size : {TerminalSize{25, 80}, TerminalSize{24, 80}})
          checks.push_back({std::string(kind.name), piece, colours, size});
  for (const TerminalKind& kind : terminalKinds())
    for (const char* colours : {"16", "truecolor", "palette"})
      for (const Check::Flow flow : {Check::Flow::menus, Check::Flow::title})
        checks.push_back({std::string(kind.name), sample(), colours, {25, 80}, flow});
  for (const TerminalKind& kind : terminalKinds()) {
    checks.push_back({std::string(kind.name), sample(), "16", {20, 60}});
    checks.push_back({std::string(kind.name), sample(), "16", {20, 60}, Check::Flow::menus});
    checks.push_back({std::string(kind.name), sample(), "truecolor", {50, 160}});
    checks.push_back({std::string(kind.name), std::string(kWidePiece), "truecolor", {25, 160}});
  }
  return checks;
}

std::vector<Check> checks() {
  return fromEnvironment("MERISKAD_TERMINAL_MATRIX", "") == "full" ? fullMatrix()
                                                                   : everyRunChecks();
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalScreens, ::testing::ValuesIn(checks()),
                         [](const auto& test) { return test.param.name(); });

}  // namespace
}  // namespace meriskad::testing
