#include "graphics/GraphicsChoice.hpp"

#include <gtest/gtest.h>

namespace meriskad {
namespace {

// What three terminals send back to the questions, read from their own answers.
constexpr std::string_view kKittyReplies =
    "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32,r=1;ENOENT:Animation command refers to non-existent image "
    "with id: 32 and number: 0\x1b\\\x1b[6;20;10t\x1b[4;500;800t\x1b[?62;c";
constexpr std::string_view kXtermVt340Replies =
    "\x1b[6;17;9t\x1b[4;425;720t\x1b[?1;0;1024S\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr std::string_view kPlainXtermReplies =
    "\x1b[6;17;9t\x1b[4;425;720t\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

TEST(GraphicsAnswers, AreReadFromWhatTheTerminalSentBack) {
  const GraphicsAnswers kitty = readGraphicsAnswers(kKittyReplies);
  EXPECT_TRUE(kitty.answered);
  EXPECT_TRUE(kitty.kitty);
  EXPECT_FALSE(kitty.sixel);
  EXPECT_EQ(kitty.cellWidth, 10);
  EXPECT_EQ(kitty.cellHeight, 20);
  EXPECT_EQ(kitty.windowWidth, 800);
  EXPECT_TRUE(kitty.kittyFrames);
  // A terminal that shows whole images only: the frame edit refused otherwise, or not answered.
  EXPECT_FALSE(
      readGraphicsAnswers("\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;EINVAL:bad action\x1b\\").kittyFrames);
  EXPECT_FALSE(readGraphicsAnswers("\x1b_Gi=31;OK\x1b\\\x1b[?62;c").kittyFrames);
  EXPECT_FALSE(readGraphicsAnswers("\x1b_Gi=32;OK\x1b\\ENOENT").kittyFrames);
  const GraphicsAnswers vt340 = readGraphicsAnswers(kXtermVt340Replies);
  EXPECT_TRUE(vt340.sixel);
  EXPECT_FALSE(vt340.kitty);
  EXPECT_EQ(vt340.colourRegisters, 1024);
  // The largest sixel picture, as xterm answers it, goes on to the layout.
  const GraphicsAnswers cut = readGraphicsAnswers("\x1b[?2;0;800;480S\x1b[?1;0;256S\x1b[?63;4c");
  EXPECT_EQ(cut.sixelWidth, 800);
  EXPECT_EQ(cut.sixelHeight, 480);
  EXPECT_EQ(cut.colourRegisters, 256);
  EXPECT_EQ(terminalPixels(cut, 80, 25).largestHeight, 480);
  // Reading the size failed ("3"): no limit.
  EXPECT_EQ(readGraphicsAnswers("\x1b[?2;3;0S").sixelWidth, 0);
  // "6" among the attributes is not "4"; "64" as the class is not either.
  EXPECT_FALSE(readGraphicsAnswers(kPlainXtermReplies).sixel);
  EXPECT_FALSE(readGraphicsAnswers("").answered);
  // A number too long to be an answer is no answer.
  EXPECT_EQ(readGraphicsAnswers("\x1b[6;99999999999;10t").cellHeight, 0);
}

TEST(GraphicsChoice, AutoTakesWhatTheTerminalAnsweredAndOtherwiseText) {
  struct Case {
    GraphicsRequest request;
    std::string_view replies;
    bool multiplexer;
    std::optional<GraphicsProtocol> expected;
    std::string_view reasonHas;
  };
  const Case cases[] = {
      {GraphicsRequest::automatic, kKittyReplies, false, GraphicsProtocol::kitty, "kitty"},
      {GraphicsRequest::automatic, kXtermVt340Replies, false, GraphicsProtocol::sixel, "sixel"},
      {GraphicsRequest::automatic, kPlainXtermReplies, false, std::nullopt, "no pictures"},
      {GraphicsRequest::automatic, kKittyReplies, true, std::nullopt, "tmux"},
      {GraphicsRequest::automatic, "", false, std::nullopt, "did not answer"},
      {GraphicsRequest::off, kKittyReplies, false, std::nullopt, "off"},
      {GraphicsRequest::sixel, kKittyReplies, false, std::nullopt, "sixel"},
      {GraphicsRequest::kitty, kKittyReplies, true, GraphicsProtocol::kitty, "kitty"},
      // Asked for by name, the answer still decides: no size in pixels, no pictures.
      {GraphicsRequest::kitty, "\x1b_Gi=31;OK\x1b\\\x1b[?62c", false, std::nullopt, "pixels"},
      {GraphicsRequest::automatic, "\x1b[6;17;9t\x1b[?1;0;8S\x1b[?63;4c", false, std::nullopt,
       "16 colours"},
  };
  for (const Case& c : cases) {
    const GraphicsChoice choice =
        chooseGraphics(c.request, readGraphicsAnswers(c.replies), c.multiplexer);
    EXPECT_EQ(choice.protocol, c.expected) << choice.reason;
    EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
  }
}

TEST(GraphicsChoice, TheCellSizeComesFromTheWindowWhenNotSaid) {
  const TerminalPixels pixels = terminalPixels(readGraphicsAnswers("\x1b[4;500;800t"), 80, 25);
  EXPECT_EQ(pixels.cellWidth, 10);
  EXPECT_EQ(pixels.cellHeight, 20);
  EXPECT_EQ(graphicsRequestNamed("sixel"), GraphicsRequest::sixel);
  EXPECT_EQ(graphicsRequestNamed("Sixel"), std::nullopt);
}

}  // namespace
}  // namespace meriskad
