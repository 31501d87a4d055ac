// --graphics through whole runs: the terminal is asked once, before anything is drawn;
// what it answers decides between pictures and text; pictures are taken away at the end
// and the last screen left in characters.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Viewer.hpp"
#include "app/ViewerPictures.hpp"
#include "console/Console.hpp"
#include "tests/support/FontFixtures.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::SimulatedPlatform;

constexpr std::string_view kKittyAnswers = "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c";
constexpr std::string_view kSixelAnswers = "\x1b[6;17;9t\x1b[?1;0;256S\x1b[?63;1;4c";
constexpr std::string_view kTextAnswers = "\x1b[?62;22c";
constexpr std::string_view kKittyImage = "\x1b_Ga=T";
constexpr std::string_view kSixelImage = "\x1bP0;1;0q";

struct PicturesRun {
  const char* name;
  std::optional<GraphicsRequest> request;
  std::string_view answers;
  bool multiplexer;
  std::string_view expectedImage;  // empty: text
};

void PrintTo(const PicturesRun& run, std::ostream* out) {
  *out << run.name;
}

class PicturesFlow : public ::testing::TestWithParam<PicturesRun> {};

TEST_P(PicturesFlow, TheAnswersDecideAndTheEndIsInCharacters) {
  const PicturesRun& run = GetParam();
  ::meriskad::testing::TempDirectory dir;
  Options options;
  options.names = {dir.write("art.ans", "\x1b[1;33mart\x1b[0m\r\nmore")};
  options.showTitle = false;
  options.graphics = run.request;
  options.fontFile = dir.write("font.psf", ::meriskad::testing::cp437StripeFont());
  SimulatedPlatform platform;
  platform.setTerminalSize({25, 80, 800, 500});
  TerminalProfile profile;
  profile.multiplexer = run.multiplexer;
  platform.setTerminalProfile(profile);
  platform.answerQuestionsWith(std::string(run.answers));
  platform.typeWhenIdle("\r");
  platform.typeWhenIdle("\x1b");
  EXPECT_EQ(runViewer(options, platform), 0);
  const std::string& out = platform.output();
  // The console's own question at the start comes first whatever the request.
  if (run.request == GraphicsRequest::off)
    EXPECT_EQ(platform.questionsAsked(), kStartQuestions);
  else
    EXPECT_EQ(platform.questionsAsked(),
              std::string(kStartQuestions) + std::string(kGraphicsQuestions));
  if (run.expectedImage.empty()) {
    EXPECT_EQ(out.find(kKittyImage), std::string::npos);
    EXPECT_EQ(out.find(kSixelImage), std::string::npos);
    EXPECT_NE(out.find("art"), std::string::npos) << "the art in characters";
    return;
  }
  const std::size_t image = out.find(run.expectedImage);
  ASSERT_NE(image, std::string::npos);
  // The art's text never went out while the pictures showed: only the goodbye, in
  // characters after the pictures were taken away.
  const std::size_t cleared = out.rfind("\x1b[0m\x1b[2J\x1b[H\x1b[?7h\x1b[?25h");
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_GT(cleared, image);
  EXPECT_EQ(out.substr(0, cleared).find("more"), std::string::npos);
  EXPECT_NE(out.find("Any comments or suggestions?", cleared), std::string::npos);
  if (run.expectedImage == kKittyImage) {
    EXPECT_NE(out.find("\x1b_Ga=d,d=A", image), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PicturesFlow,
    ::testing::Values(
        PicturesRun{"kittyAnswers", std::nullopt, kKittyAnswers, false, kKittyImage},
        PicturesRun{"sixelAnswers", GraphicsRequest::automatic, kSixelAnswers, false, kSixelImage},
        PicturesRun{"textAnswers", GraphicsRequest::automatic, kTextAnswers, false, {}},
        PicturesRun{"noAnswer", GraphicsRequest::automatic, "", false, {}},
        PicturesRun{"insideTmux", GraphicsRequest::automatic, kKittyAnswers, true, {}},
        PicturesRun{"off", GraphicsRequest::off, kKittyAnswers, false, {}},
        PicturesRun{"sixelAskedOfKitty", GraphicsRequest::sixel, kKittyAnswers, false, {}}),
    [](const ::testing::TestParamInfo<PicturesRun>& param) {
      return std::string(param.param.name);
    });

// A kitty-protocol terminal that edits frames has its one picture edited; one that does not
// answer the edit of a missing image with ENOENT is sent each change as an image of its own.
TEST(PicturesFlow, KittysAnswerToAFrameEditDecidesHowChangesAreSent) {
  const auto run = [](std::string_view answers) {
    ::meriskad::testing::TempDirectory dir;
    Options options;
    options.names = {dir.write("art.ans", "\x1b[1;33mart\x1b[0m\r\nmore")};
    options.showTitle = false;
    options.fontFile = dir.write("font.psf", ::meriskad::testing::cp437StripeFont());
    SimulatedPlatform platform;
    platform.setTerminalSize({25, 80, 800, 500});
    platform.answerQuestionsWith(std::string(answers));
    platform.typeWhenIdle("\x1b");
    EXPECT_EQ(runViewer(options, platform), 0);
    return platform.output();
  };
  const std::string frames =
      run("\x1b_Gi=31;OK\x1b\\\x1b_Gi=32,r=1;ENOENT:no such image\x1b\\\x1b[6;20;10t\x1b[?62;c");
  EXPECT_NE(frames.find("\x1b_Ga=f,r=1,"), std::string::npos);
  EXPECT_EQ(frames.find(",z=1"), std::string::npos) << "no image over the picture";
  const std::string images = run(kKittyAnswers);
  EXPECT_EQ(images.find("\x1b_Ga=f,"), std::string::npos);
  EXPECT_NE(images.find(",z=1"), std::string::npos) << "the first change, over the picture";
}

// The width of the last whole picture of the console in `out`, the widest kitty image.
int widestPicture(const std::string& out) {
  int widest = 0;
  for (std::size_t at = out.find("\x1b_Ga=T"); at != std::string::npos;
       at = out.find("\x1b_Ga=T", at + 1))
    widest = std::max(widest, std::stoi(out.substr(out.find(",s=", at) + 3)));
  return widest;
}

// Nine dots a cell where the record asks for them, or --9px; --8px over the record.
TEST(PicturesFlow, EachPieceIsDrawnInItsOwnLetterSpacing) {
  struct Case {
    const char* name;
    std::uint8_t flags;  // SAUCE: bits 1-2 = 2 asks for nine pixels
    LetterSpacingChoice choice;
    int width;
  };
  const Case cases[] = {{"recordedEight", 0, LetterSpacingChoice::asRecorded, 640},
                        {"recordedNine", 4, LetterSpacingChoice::asRecorded, 720},
                        {"forcedNine", 0, LetterSpacingChoice::nine, 720},
                        {"forcedEight", 4, LetterSpacingChoice::eight, 640}};
  for (const Case& c : cases) {
    ::meriskad::testing::TempDirectory dir;
    ::meriskad::testing::SauceFields sauce;
    sauce.flags = c.flags;
    Options options;
    options.names = {dir.write("art.ans", "nine?\r\n" + ::meriskad::testing::sauceBlock(sauce))};
    options.showTitle = false;
    options.graphics = GraphicsRequest::kitty;
    options.letterSpacing = c.choice;
    options.fontFile = dir.write("font.psf", ::meriskad::testing::cp437StripeFont());
    SimulatedPlatform platform;
    platform.setTerminalSize({25, 80, 800, 500});
    platform.answerQuestionsWith(std::string(kKittyAnswers));
    platform.typeWhenIdle("\x1b");
    EXPECT_EQ(runViewer(options, platform), 0);
    EXPECT_EQ(widestPicture(platform.output()), c.width) << c.name;
  }
}

TEST(ViewerPictures, AProtocolAskedForByNameThatIsNotThereIsSaid) {
  SimulatedPlatform platform;
  platform.answerQuestionsWith(std::string(kTextAnswers));
  Options options;
  options.graphics = GraphicsRequest::kitty;
  std::ostringstream notices;
  EXPECT_EQ(picturesFor(options, platform, notices), nullptr);
  EXPECT_EQ(notices.str(), "meriskad: text: the terminal did not say it takes kitty graphics\r\n");
}

}  // namespace
}  // namespace meriskad
