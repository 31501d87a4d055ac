#include "app/Viewer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/ExitStatus.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/EndMenu.hpp"
#include "screens/StatusBar.hpp"
#include "tests/support/FaultyPlatform.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::FaultyPlatform;
using testing::SimulatedPlatform;

class ViewerFlowTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  testing::TempDirectory dir;

  int run(std::string_view name) { return runViewer(name, console); }
  std::string row(int r) const { return console.screen().rowText(r); }
  std::string art(std::string_view bytes) { return dir.write("art.ans", bytes); }
};

TEST_F(ViewerFlowTest, NoFileNameIsOneRedLineAndTheEnd) {
  EXPECT_EQ(run(""), kExitFailure);
  const std::string& out = platform.output();
  EXPECT_NE(out.find("ERROR: Must Include Filename."), std::string::npos);
  EXPECT_NE(out.find(";31;40m"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);  // nothing cleared
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  EXPECT_EQ(platform.modesRestored(), 1);
}

TEST_F(ViewerFlowTest, AFileThatCannotBeLoadedEndsBeforeTheTitle) {
  for (const std::string& name :
       {dir.path().string() + "/missing.ans", art(""), dir.path().string()}) {
    SimulatedPlatform p;
    Console c(p);
    EXPECT_EQ(runViewer(name, c), kExitFailure);
    EXPECT_NE(p.output().find("ERROR: Incorrect Filename."), std::string::npos) << name;
    EXPECT_EQ(p.output().find("\x1b[2J"), std::string::npos) << name;
    EXPECT_EQ(p.elapsed(), 0ns) << name;  // no title played
  }
}

TEST_F(ViewerFlowTest, TitleThenReplayThenEndMenuThenGoodbye) {
  const std::string name = art("\x1b[2JHello\r\n");
  platform.typeWhenIdle(" ");     // ends the title's key wait
  platform.typeWhenIdle("\x1b");  // quits from the end menu
  EXPECT_EQ(run(name), 0);
  EXPECT_EQ(row(1).substr(0, 28), "Any comments or suggestions?");
  EXPECT_EQ(row(2).substr(0, 43), "Leave an E-Mail on Dunmoreth BBS for TAMRIK");
  EXPECT_EQ(row(3).substr(0, boardContact.size() + 24),
            std::string(boardContact) + " (N81 - Up To 2400 Baud)");
  for (int r = 4; r <= 25; ++r)
    EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(console.textScreen().cursor(), (Position{8, 1}));
  EXPECT_EQ(console.screen().at(1, 1).foreground, 7);
  EXPECT_EQ(platform.modesRestored(), 1);
  // The title's pauses (7.9 s) and notice (3 s) came first.
  EXPECT_GT(platform.elapsed(), 10s);
}

// `?` at the title's prompt shows the replay's keys there and the prompt waits on; at the
// end menu it draws the menu's line again and the menu stays.
TEST_F(ViewerFlowTest, KeyHelpAtTheTitlesPromptAndAtTheEndMenu) {
  const std::string name = art("\x1b[3;3Hplain\r\n");
  std::string atTitle, atEndMenu;
  platform.typeWhenIdle("?");
  platform.lookThenTypeWhenIdle([&] { atTitle = row(25); }, " ");
  platform.typeWhenIdle("\x1bOP");
  platform.lookThenTypeWhenIdle([&] { atEndMenu = row(25); }, "\x1b");
  EXPECT_EQ(run(name), kExitSuccess);
  EXPECT_EQ(atTitle.substr(1, 77), kStatusBarText);
  EXPECT_EQ(atEndMenu.substr(1, 77), kEndMenuText);
  EXPECT_EQ(row(1).substr(0, 28), "Any comments or suggestions?");
}

TEST_F(ViewerFlowTest, TheFirstReplayRunsAtTheStartPace) {
  const std::string name = art(std::string(100, 'x'));
  platform.typeWhenIdle(" ");
  platform.typeWhenIdle("\x1b");
  run(name);
  // 100 characters at 8 steps of 500 us each: 400 ms of pacing sleeps in a row.
  int pacing = 0;
  for (const auto& [from, to] : platform.sleeps())
    pacing += (to - from) == 4ms ? 1 : 0;
  EXPECT_EQ(pacing, 100);
}

TEST_F(ViewerFlowTest, ANonEmptyAnswerMakesFailuresRecoverable) {
  const std::string good = art("first\r\n");
  const std::string second = dir.write("second.ans", "second\r\n");
  platform.typeWhenIdle(" ");  // title
  platform.typeWhenIdle("L");  // end menu: load
  platform.typeWhenIdle("nothing-here.ans\r");
  platform.typeWhenIdle(second + "\r");  // after the error report, the prompt asks again
  platform.typeWhenIdle("\x1b");         // end menu of the second art
  EXPECT_EQ(run(good), 0);
  EXPECT_EQ(row(1).substr(0, 28), "Any comments or suggestions?");
  EXPECT_EQ(platform.speakerStarts(), std::vector<int>{110});
}

TEST_F(ViewerFlowTest, AnEmptyAnswerReplaysTheArtInMemory) {
  const std::string name = art("once\r\n");
  platform.typeWhenIdle(" ");
  platform.typeWhenIdle("l");
  platform.typeWhenIdle("\r");
  platform.typeWhenIdle("\x1b");
  EXPECT_EQ(run(name), 0);
  EXPECT_EQ(platform.speakerStarts().size(), 0U);
}

TEST_F(ViewerFlowTest, ThePaceKeysLeaveCarriesOverToTheNextReplay) {
  const std::string name = art(std::string(20, 'x'));
  // Typed during the animation: the title's key wait takes the first "+", and the
  // replay's first two polls take the other two.
  platform.typeAt(1s, "+++");
  platform.typeWhenIdle("a");     // end menu: again
  platform.typeWhenIdle("\x1b");  // end menu of the second pass: quit
  EXPECT_EQ(run(name), 0);
  // The first pass: the first character's poll takes a "+" (7 steps), the second's the
  // other (6 steps from then on); the second pass keeps 6.
  int seven = 0, six = 0, other = 0;
  for (const auto& [from, to] : platform.sleeps()) {
    const auto wait = to - from;
    if (wait >= 100ms || wait == 1ms || wait == KeyDecoder::kEscapeDelay) continue;  // not pacing
    (wait == 7 * kPacingStep ? seven : wait == 6 * kPacingStep ? six : other) += 1;
  }
  EXPECT_EQ(seven, 1);
  EXPECT_EQ(six, 19 + 20);
  EXPECT_EQ(other, 0);
}

TEST_F(ViewerFlowTest, CtrlCDuringTheTitleEndsTheRunAtItsNextStep) {
  const std::string name = art("art\r\n");
  platform.signalAt(1s, SimulatedPlatform::Signal::interrupt);
  EXPECT_EQ(run(name), kExitSuccess);
  // The animation's pauses last 7.9 s; it stopped at the first step after the signal.
  EXPECT_LT(platform.elapsed(), 3s);
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(platform.modesRestored(), 1);
}

// Every glyph of the art goes out in a write of its own: the ones whose write came after
// the Ctrl+C are what the stop let through.
TEST_F(ViewerFlowTest, CtrlCDuringAReplayStopsItWithinOneCharacter) {
  const std::string name = art(std::string(1500, 'x'));
  Options options;
  options.names = {name};
  options.showTitle = false;
  for (const Nanoseconds when : {Nanoseconds(50ms), Nanoseconds(50ms) + kPacingStep / 2}) {
    SimulatedPlatform p;
    Console c(p);
    p.signalAt(when, SimulatedPlatform::Signal::interrupt);
    EXPECT_EQ(runViewer(options, c), kExitSuccess);
    int before = 0, after = 0;
    const std::string& out = p.output();
    for (std::size_t at = out.find('x'); at != std::string::npos; at = out.find('x', at + 1))
      (*p.whenWritten("x", at) <= when ? before : after) += 1;
    EXPECT_GT(before, 10);
    EXPECT_LE(after, 1);
    int onScreen = 0;
    for (int r = 1; r <= kScreenRows; ++r) {
      const std::string text = c.screen().rowText(r);
      onScreen += static_cast<int>(std::count(text.begin(), text.end(), 'x'));
    }
    EXPECT_EQ(onScreen, before + after);
  }
}

// The pacing sleeps of a run: the waits after each character, told from the title's
// pauses, the menus' key waits and the key decoder's Escape delay by their lengths.
std::vector<Nanoseconds> pacingWaits(const SimulatedPlatform& platform) {
  std::vector<Nanoseconds> waits;
  for (const auto& [from, to] : platform.sleeps()) {
    const auto wait = to - from;
    if (wait >= 100ms || wait == 1ms || wait == KeyDecoder::kEscapeDelay) continue;
    waits.push_back(wait);
  }
  return waits;
}

TEST_F(ViewerFlowTest, WithoutTheTitleTheReplayStartsAtOnce) {
  const std::string name = art("\x1b[1;33mNo title\r\n");
  platform.typeWhenIdle("\x1b");  // the end menu
  Options options;
  options.names = {name};
  options.showTitle = false;
  EXPECT_EQ(runViewer(options, console), kExitSuccess);
  // The art's last character was written after its own pacing alone: 8 characters of 4 ms.
  const auto written = platform.whenWritten("e");
  ASSERT_TRUE(written.has_value());
  EXPECT_LE(*written, 8 * 4ms);
  EXPECT_EQ(platform.output().find("Strike Any Key"), std::string::npos);
  EXPECT_EQ(row(1).substr(0, 28), "Any comments or suggestions?");
}

// --pace sets the first replay's steps; the keys go on from there one step at a time.
TEST_F(ViewerFlowTest, TheChosenPaceIsWhereTheKeysStart) {
  for (const int steps : {3, 5, 41}) {
    SimulatedPlatform p;
    Console c(p);
    testing::TempDirectory here;
    Options options;
    options.names = {here.write("art.ans", "abcd")};
    options.showTitle = false;
    options.paceSteps = steps;
    p.type(steps == 3 ? "x-" : "x+");  // polled after the first and second characters
    p.typeWhenIdle("\x1b");
    EXPECT_EQ(runViewer(options, c), kExitSuccess);
    const Nanoseconds then = (steps == 3 ? steps + 1 : steps - 1) * kPacingStep;
    EXPECT_EQ(pacingWaits(p), (std::vector<Nanoseconds>{steps * kPacingStep, then, then, then}))
        << steps << " steps";
  }
}

TEST_F(ViewerFlowTest, TheColoursChosenOverruleWhatTheTerminalSays) {
  const std::string name = art("\x1b[1;31mred\r\n");
  const struct {
    ColourChoice choice;
    bool terminalSaysTrueColour;
    bool trueColourSent;
  } cases[] = {{ColourChoice::automatic, false, false},
               {ColourChoice::automatic, true, true},
               {ColourChoice::trueColour, false, true},
               {ColourChoice::sixteen, true, false}};
  for (const auto& c : cases) {
    SimulatedPlatform p;
    p.setTrueColour(c.terminalSaysTrueColour);
    p.typeWhenIdle("\x1b");
    Options options;
    options.names = {name};
    options.showTitle = false;
    options.colours = c.choice;
    EXPECT_EQ(runViewer(options, p), kExitSuccess);
    // Bright red is #FF5555 in the VGA palette.
    EXPECT_EQ(p.output().find("38;2;255;85;85") != std::string::npos, c.trueColourSent)
        << static_cast<int>(c.choice) << " on a terminal with true colour "
        << c.terminalSaysTrueColour;
  }
}

// The SGR sequence the terminal got just before the first Z: the Z's colours.
std::string renditionBeforeZ(const std::string& output) {
  const std::size_t q = output.find('Z');
  if (q == std::string::npos) return "no Z";
  const std::size_t sgr = output.rfind("\x1b[", q);
  return output.substr(sgr, q - sgr);
}

TEST_F(ViewerFlowTest, IceColoursFollowTheRecordUnlessTheCommandLineSays) {
  testing::SauceFields iceRecord;
  iceRecord.flags = 0x01;
  const std::string art = "\x1b[5;41mZ\r\n";
  const std::string withIce = dir.write("ice.ans", art + "\x1a" + testing::sauceBlock(iceRecord));
  const std::string plain = dir.write("plain.ans", art);
  const struct {
    const std::string& file;
    IceColours mode;
    std::string sgr;  // grey on bright red, or on red blinking
  } cases[] = {{withIce, IceColours::asRecorded, "\x1b[37;101m"},
               {withIce, IceColours::off, "\x1b[5;37;41m"},
               {plain, IceColours::asRecorded, "\x1b[5;37;41m"},
               {plain, IceColours::on, "\x1b[37;101m"}};
  for (const auto& c : cases) {
    SimulatedPlatform p;
    p.typeWhenIdle("\x1b");
    Options options;
    options.names = {c.file};
    options.showTitle = false;
    options.ice = c.mode;
    EXPECT_EQ(runViewer(options, p), kExitSuccess);
    EXPECT_EQ(renditionBeforeZ(p.output()), c.sgr) << c.file << " " << static_cast<int>(c.mode);
  }
}

// What the run wrote on standard error.
class StandardErrorCapture {
 public:
  StandardErrorCapture() : saved_(std::cerr.rdbuf(captured_.rdbuf())) {}
  ~StandardErrorCapture() { std::cerr.rdbuf(saved_); }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* saved_;
};

TEST(ViewerFaultTest, AFaultOfTheProgramIsNoLoadFailureInEitherErrorMode) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::size_t loadErrorsShown;
  };
  const Case cases[] = {
      {"fatal: at the title's key wait", {"#"}, 0},
      {"recoverable: at the load prompt after a failed load", {" ", "L", "missing.ans\r", "#"}, 1},
  };
  for (const Case& c : cases) {
    testing::TempDirectory dir;
    FaultyPlatform platform;
    platform.setSpeakerAvailable(true);
    for (const std::string& keys : c.typed)
      platform.typeWhenIdle(keys);
    Console console(platform);
    StandardErrorCapture standardError;
    EXPECT_EQ(runViewer(dir.write("art.ans", "art\r\n"), console), 70) << c.name;
    EXPECT_EQ(standardError.text(),
              "meriskad: internal error: vector::_M_range_check: __n (which is 7) >= "
              "this->size()\\x1B[2J\n")
        << c.name;
    std::size_t shown = 0;
    for (auto at = platform.output().find("ERROR: Incorrect Filename"); at != std::string::npos;
         at = platform.output().find("ERROR: Incorrect Filename", at + 1))
      ++shown;
    EXPECT_EQ(shown, c.loadErrorsShown) << c.name;
    EXPECT_EQ(platform.speakerStarts().size(), c.loadErrorsShown) << c.name;
    // The terminal is given back: modes restored, the screen left with the cursor shown.
    EXPECT_EQ(platform.modesRestored(), 1) << c.name;
    EXPECT_NE(platform.output().rfind("\x1b[?25h"), std::string::npos) << c.name;
  }
}

// The program misusing its console is a fault too, not a file that failed to load: here
// the stream the title opens is open already.
TEST(ViewerFaultTest, AMisusedConsoleIsAFaultNotABadFileName) {
  testing::TempDirectory dir;
  SimulatedPlatform platform;
  Console console(platform);
  console.openConsoleStream();
  StandardErrorCapture standardError;
  EXPECT_EQ(runViewer(dir.write("art.ans", "art\r\n"), console), 70);
  EXPECT_EQ(standardError.text(), "meriskad: internal error: console stream already open\n");
  EXPECT_EQ(platform.output().find("ERROR: Incorrect Filename"), std::string::npos);
  EXPECT_EQ(platform.modesRestored(), 1);
}

}  // namespace
}  // namespace meriskad
