#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.hpp"
#include "console/FramePictures.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

// Pictures that say in bytes what they were asked to show, so the test reads the
// terminal's output in order.
class MarkingPictures : public FramePictures {
 public:
  void resize(TerminalSize size) override { sizes.push_back(size); }
  void invalidate() override { ++invalidations; }
  void setColours(const ColourTable&) override {}
  void render(const ScreenCells& frame, Position cursor, bool, std::string& out) override {
    frames.push_back(frame);
    cursors.push_back(cursor);
    out += "<picture>";
  }
  std::string enterSequence() const override { return "<enter>"; }
  std::string leaveSequence() const override { return "<leave>"; }

  std::vector<ScreenCells> frames;
  std::vector<Position> cursors;
  std::vector<TerminalSize> sizes;
  int invalidations = 0;
};

TEST(ConsolePictures, FramesGoToThePicturesAndTheEndDrawsTheLastInCharacters) {
  SimulatedPlatform platform;
  platform.setTerminalSize({20, 60, 600, 400});
  Console console(platform);
  MarkingPictures pictures;
  console.showAsPictures(pictures);
  ASSERT_EQ(pictures.sizes.size(), 1u);
  EXPECT_EQ(pictures.sizes[0].pixelWidth, 600);
  console.clearScreen();
  console.moveCursor(25, 10);
  console.writeText("seen");
  platform.sleepUntil(platform.now() + 1s);
  console.pauseSeconds(Seconds(0.1));
  ASSERT_FALSE(pictures.frames.empty());
  // The whole console, though the terminal has 20 rows.
  EXPECT_EQ(pictures.frames.back().rowText(25).substr(9, 4), "seen");
  EXPECT_EQ(platform.output().find("seen"), std::string::npos)
      << "no characters while pictures show";
  EXPECT_NE(platform.closingBytes().find("<leave>"), std::string::npos)
      << "a signal takes the pictures away too";

  EXPECT_THROW(console.endProgram(), ProgramEnded);
  const std::string& out = platform.output();
  const std::size_t leave = out.find("<leave>");
  ASSERT_NE(leave, std::string::npos);
  // After the pictures go, the characters show the end: the last row in sight is the
  // terminal's own row 20, which shows the console's row 25.
  EXPECT_NE(out.find("seen", leave), std::string::npos) << out.substr(leave);
}

TEST(ConsolePictures, ChangesFasterThanTheFrameRateWaitForTheNextFrame) {
  SimulatedPlatform platform;
  platform.setTerminalSize({25, 80, 800, 500});
  Console console(platform);
  MarkingPictures pictures;
  console.showAsPictures(pictures);
  console.clearScreen();
  const std::size_t before = pictures.frames.size();
  console.openConsoleStream();
  // Twenty characters a millisecond apart: 20 ms, room for two frames at most.
  for (int i = 0; i < 20; ++i) {
    console.streamWrite("x");
    console.sleepUntil(platform.now() + 1ms);
  }
  const std::size_t during = pictures.frames.size() - before;
  EXPECT_GE(during, 1u);
  EXPECT_LE(during, 2u);
  // A wait for a key shows the last change at once.
  platform.type("k");
  static_cast<void>(console.waitForKey());
  EXPECT_EQ(pictures.frames.back().rowText(1).substr(0, 20), std::string(20, 'x'));
}

TEST(ConsolePictures, AResumeTakesTheTerminalBackAndDrawsEverythingAgain) {
  SimulatedPlatform platform;
  Console console(platform);
  MarkingPictures pictures;
  console.showAsPictures(pictures);
  console.clearScreen();
  const int invalidated = pictures.invalidations;
  platform.signalAt(1ms, SimulatedPlatform::Signal::resume);
  console.sleepUntil(platform.now() + 20ms);
  EXPECT_GT(pictures.invalidations, invalidated);
  EXPECT_NE(platform.output().rfind("<enter>"), platform.output().find("<enter>"));
}

}  // namespace
}  // namespace meriskad
