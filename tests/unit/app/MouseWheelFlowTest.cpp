// The mouse wheel through whole runs, in-process: the terminal reports the mouse only while
// an end menu waits for a key, and every way out of the menu and of the run turns the
// reports off again, in the bytes sent and in the closing bytes the signal handlers hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ExitStatus.hpp"
#include "app/Viewer.hpp"
#include "console/Console.hpp"
#include "console/Renderer.hpp"
#include "tests/support/FaultyPlatform.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::FaultyPlatform;
using testing::SimulatedPlatform;

constexpr std::string_view kOn = Renderer::mouseWheelOn;
constexpr std::string_view kOff = Renderer::mouseWheelOff;

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Whether the terminal reports the mouse after `out`: the last of the two sequences decides.
bool reporting(std::string_view out) {
  const std::size_t on = out.rfind(kOn);
  const std::size_t off = out.rfind(kOff);
  return on != std::string_view::npos && (off == std::string_view::npos || off < on);
}

std::string tallArt(char glyph) {
  std::string art;
  for (int row = 1; row <= 40; ++row)
    art += std::string(10, glyph) + "\r\n";
  return art;
}

class MouseWheelFlow : public ::testing::Test {
 protected:
  FaultyPlatform platform;
  Console console{platform};
  testing::TempDirectory dir;
  // At each look: "on" or "off", or the closing bytes at odds with what the terminal does.
  std::vector<std::string> seen;

  // At the next wait for a key: notes what the terminal and the signal handlers would do,
  // runs `then` (a signal, say), and types `keys`.
  void look(std::string keys, std::function<void()> then = {}) {
    platform.lookThenTypeWhenIdle(
        [this, then] {
          const bool on = reporting(platform.output());
          const bool closingTurnsOff = platform.closingBytes().find(kOff) != std::string::npos;
          seen.push_back(on != closingTurnsOff ? "closing bytes at odds" : on ? "on" : "off");
          if (then) then();
        },
        std::move(keys));
  }
  void signalSoon(SimulatedPlatform::Signal signal) {
    platform.signalAt(platform.elapsed() + 1ms, signal);
  }
  int run(std::optional<std::chrono::seconds> slideshow = std::nullopt) {
    Options options;
    options.names = {dir.write("a.ans", tallArt('a')), dir.write("b.ans", tallArt('b'))};
    options.showTitle = false;
    options.slideshow = slideshow;
    return runViewer(options, console);
  }
  // Whatever ended the run: the reports off last, and nothing about them left for the
  // signal handlers.
  void expectReportsOffAfterTheRun() {
    EXPECT_FALSE(reporting(platform.output()));
    EXPECT_EQ(platform.closingBytes().find(kOff), std::string::npos);
  }
};

TEST_F(MouseWheelFlow, OnOnlyWhileTheMenuWaitsAndOffOnEveryWayOutOfIt) {
  look("A");              // a: again
  look("N");              // a: the next entry
  look("P");              // b: the previous one
  look("L");              // a: load a file
  look("\r");             // the load prompt: an empty answer replays a
  look("\x1b[<65;1;1M");  // a: the wheel, which leaves nothing
  look("\x1b");           // a, still: quit
  EXPECT_EQ(run(), kExitSuccess);
  EXPECT_EQ(seen, (std::vector<std::string>{"on", "on", "on", "on", "off", "on", "on"}));
  expectReportsOffAfterTheRun();
  EXPECT_EQ(occurrences(platform.output(), kOn), 5u);
  EXPECT_EQ(occurrences(platform.output(), kOff), 5u);
}

TEST_F(MouseWheelFlow, ASlideshowsTimeUpTurnsThemOff) {
  look("");
  look("");
  EXPECT_EQ(run(1s), kExitSuccess);
  EXPECT_EQ(seen, (std::vector<std::string>{"on", "on"}));
  expectReportsOffAfterTheRun();
  EXPECT_EQ(occurrences(platform.output(), kOn), 2u);
}

TEST_F(MouseWheelFlow, ACtrlCStopAtTheMenuTurnsThemOff) {
  look("", [this] { signalSoon(SimulatedPlatform::Signal::interrupt); });
  EXPECT_EQ(run(), kExitSuccess);
  EXPECT_TRUE(console.endedByStop());
  expectReportsOffAfterTheRun();
}

TEST_F(MouseWheelFlow, TheEndOfTheRunBySignalOrKeyboardGoneTurnsThemOff) {
  look("", [this] { signalSoon(SimulatedPlatform::Signal::terminate); });
  run();
  EXPECT_EQ(seen, std::vector<std::string>{"on"});
  expectReportsOffAfterTheRun();
}

TEST_F(MouseWheelFlow, AFaultAtTheMenuTurnsThemOff) {
  look("#");
  EXPECT_EQ(run(), 70);
  expectReportsOffAfterTheRun();
  EXPECT_EQ(platform.modesRestored(), 1);
}

// A suspend gives the terminal back with the closing bytes (PosixPlatform's handler sends
// them), which turn the reports off; a resume at the menu turns them on again with the
// rest of the terminal's modes, and one anywhere else leaves them off.
TEST_F(MouseWheelFlow, AResumeAtTheMenuTurnsThemOnAgain) {
  look("", [this] { signalSoon(SimulatedPlatform::Signal::resume); });
  look("\x1b");
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{"on", "on"}));
  const std::string& out = platform.output();
  ASSERT_EQ(occurrences(out, kOn), 2u);
  // Right after the modes the resume sends the terminal, before its repaint.
  const std::string enter = Renderer(ColourMode::sixteen).enterSequence();
  const std::size_t second = out.rfind(kOn);
  ASSERT_GE(second, enter.size());
  EXPECT_EQ(out.substr(second - enter.size(), enter.size()), enter);
  EXPECT_NE(out.find("\x1b[2J", second), std::string::npos);
  expectReportsOffAfterTheRun();
}

TEST_F(MouseWheelFlow, AResumeDuringTheReplayLeavesThemOff) {
  platform.signalAt(50ms, SimulatedPlatform::Signal::resume);
  look("\x1b");
  run();
  EXPECT_EQ(occurrences(platform.output(), kOn), 1u);
  expectReportsOffAfterTheRun();
}

}  // namespace
}  // namespace meriskad
