/*
 * Runs the terminal report against a simulated terminal with scripted answers, and checks both the
 * text written and how the terminal was treated: asked in raw mode and restored, or not asked at
 * all when graphics are off.
 */
#include "app/TerminalReport.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

TEST(TerminalReport, SaysWhatTheTerminalAnsweredAndWhatItLeadsTo) {
  testing::SimulatedPlatform platform;
  platform.setTerminalSize({25, 80, 800, 500});
  // The first answer gives 256 colour registers, and the 4 in the second announces sixel. Neither
  // gives a cell size, so the 10 x 20 expected below comes from the window: 800 / 80 and 500 / 25.
  platform.answerQuestionsWith("\x1b[?1;0;256S\x1b[?63;1;4c");
  Options options;
  options.graphics = GraphicsRequest::automatic;
  std::ostringstream out;
  reportTerminal(options, platform, out);
  const std::string report = out.str();
  // Each line is searched for on its own, so their order in the report is not checked.
  for (const char* line :
       {"Answered: yes\n", "Kitty graphics: no\n", "Sixel: yes (256 colour registers)\n",
        "Cell: 10 x 20 pixels\n", "Window: 800 x 500 pixels\n",
        "Pictures: sixel graphics: the terminal takes it\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;
  // The terminal was in raw mode while it answered, and given back after.
  EXPECT_EQ(platform.rawModeEntered(), 1);
  EXPECT_EQ(platform.modesRestored(), 1);
}

TEST(TerminalReport, OffAsksNothing) {
  testing::SimulatedPlatform platform;
  Options options;
  options.graphics = GraphicsRequest::off;
  std::ostringstream out;
  reportTerminal(options, platform, out);
  EXPECT_TRUE(platform.questionsAsked().empty());
  EXPECT_NE(out.str().find("Pictures: text: --graphics=off\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace meriskad
