// Whole runs through playlists, in-process: folders, packs and several names, the end
// menu's N and P at the ends, failures on the way, the slideshow and the pace kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ExitStatus.hpp"
#include "app/Viewer.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/EndMenu.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::buildPack;
using testing::PackKind;
using testing::SimulatedPlatform;

// Art that writes its word at row 5, so each file's screen tells which one it is.
std::string artSaying(std::string_view word) {
  return "\x1b[5;1H" + std::string(word) + "\r\n";
}

class PlaylistFlowTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  testing::TempDirectory dir;
  // What each end menu showed: row 25's 77 columns and the word on row 5.
  std::vector<std::pair<std::string, std::string>> menus;

  std::string folderOfThree() {
    dir.write("art/a.ans", artSaying("AAA"));
    dir.write("art/b.ans", artSaying("BBB"));
    dir.write("art/c.ans", artSaying("CCC"));
    dir.write("art/readme.doc", "not art");
    return (dir.path() / "art").string();
  }
  // At the next end menu: note what it shows, then press `keys`.
  void atMenu(std::string keys) {
    platform.lookThenTypeWhenIdle(
        [this] {
          menus.emplace_back(console.screen().rowText(25).substr(1, 77),
                             console.screen().rowText(5).substr(0, 3));
        },
        std::move(keys));
  }
  int run(std::vector<std::string> names, bool title = false) {
    Options options;
    options.names = std::move(names);
    options.showTitle = title;
    return runViewer(options, console);
  }
};

std::string line(std::string_view keysAndPlace) {
  std::string text(keysAndPlace);
  text.resize(77, ' ');
  return text;
}

TEST_F(PlaylistFlowTest, NAndPMoveThroughAFolderAndStopAtItsEnds) {
  const std::string folder = folderOfThree();
  for (const char* key : {"P", "n", "N", "N", "p"})
    atMenu(key);
  atMenu("\x1b");
  EXPECT_EQ(run({folder}), kExitSuccess);
  const std::string keys = " [A] Again  [N] Next  [P] Prev  [L] Load File  [Esc] Quit  ";
  const std::vector<std::pair<std::string, std::string>> expected{
      {line(keys + "1/3 a.ans"), "AAA"},  // P on the first entry does nothing
      {line(keys + "1/3 a.ans"), "AAA"}, {line(keys + "2/3 b.ans"), "BBB"},
      {line(keys + "3/3 c.ans"), "CCC"},  // N on the last does nothing
      {line(keys + "3/3 c.ans"), "CCC"}, {line(keys + "2/3 b.ans"), "BBB"}};
  EXPECT_EQ(menus, expected);
  EXPECT_EQ(console.screen().rowText(1).substr(0, 28), "Any comments or suggestions?");
}

TEST_F(PlaylistFlowTest, ARingGoesFromTheLastToTheFirst) {
  const std::string folder = folderOfThree();
  atMenu("P");
  atMenu("N");
  atMenu("\x1b");
  Options options;
  options.names = {folder};
  options.showTitle = false;
  options.loop = true;
  EXPECT_EQ(runViewer(options, console), kExitSuccess);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[1].second, "CCC");
  EXPECT_EQ(menus[2].second, "AAA");
}

// One file, a folder of one, or one member: the end menu stays exactly as it always was.
TEST_F(PlaylistFlowTest, ASingleEntryKeepsThePlainEndMenu) {
  dir.write("one/only.ans", artSaying("ONE"));
  const std::string pack = dir.write(
      "p.zip", buildPack(PackKind::zip, {{"m.ans", artSaying("MEM")}, {"n.ans", "n\r\n"}}));
  for (const std::string& name :
       {(dir.path() / "one/only.ans").string(), (dir.path() / "one").string(), pack + "/m.ans"}) {
    SimulatedPlatform p;
    Console c(p);
    std::string seen;
    p.lookThenTypeWhenIdle([&] { seen = c.screen().rowText(25).substr(1, 77); }, "N");
    p.typeWhenIdle("\x1b");
    Options options;
    options.names = {name};
    options.showTitle = false;
    EXPECT_EQ(runViewer(options, c), kExitSuccess) << name;
    EXPECT_EQ(seen, kEndMenuText) << name;
  }
}

// Several words that are not one name are a playlist; the title plays once for it all and
// the pace the keys leave goes on to the next file.
TEST_F(PlaylistFlowTest, SeveralNamesTitleOnceAndThePaceKept) {
  const std::string a = dir.write("a.ans", std::string(30, 'a'));
  const std::string b = dir.write("b.ans", std::string(30, 'b'));
  // Typed during the title's animation: its key wait takes the blank, the first replay's
  // first poll the "+".
  platform.typeAt(1s, " +");
  atMenu("N");
  atMenu("\x1b");
  EXPECT_EQ(run({a, b}, true), kExitSuccess);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[1].first.substr(59, 3), "2/2");
  const std::string notice = "If you did not see the piece of art";
  const std::string& out = platform.output();
  EXPECT_EQ(out.find(notice), out.rfind(notice));
  // The second file's thirty characters at seven steps each, as the first one's ended.
  int seven = 0;
  for (const auto& [from, to] : platform.sleeps())
    seven += (to - from) == 7 * kPacingStep ? 1 : 0;
  EXPECT_GE(seven, 30);
}

TEST_F(PlaylistFlowTest, NamesWithEscapeBytesAreDrawnAsGlyphs) {
  const std::string evil = "\x1b]2;\x07\x1b[2J.ans";  // a window title, then a clear
  const std::string pack = dir.write(
      "pack.tar", buildPack(PackKind::tar, {{evil, artSaying("EVL")}, {"b.ans", "b\r\n"}}));
  atMenu("\x1b");
  EXPECT_EQ(run({pack}), kExitSuccess);
  ASSERT_EQ(menus.size(), 1u);
  // The name's bytes stand in the cells, one glyph each (ESC is code page 437's arrow)...
  EXPECT_EQ(menus[0].first.substr(59, 18), "1/2 " + evil + " ");
  // ...and what reaches the terminal is only the renderer's own sequences.
  EXPECT_EQ(test::findForeignSequence(platform.output()), std::nullopt);
}

// Damage, once failures are recoverable: the red report, then on to the next entry.
TEST_F(PlaylistFlowTest, ADamagedMemberIsReportedAndTheNextOneShown) {
  const std::string start = dir.write("start.ans", artSaying("STA"));
  std::string bytes = buildPack(PackKind::zip, {{"good.ans", artSaying("GD1")},
                                                {"bad.ans", std::string(5000, 'b') + "\r\n"},
                                                {"last.ans", artSaying("GD3")}});
  const std::size_t at = bytes.find("bad.ans") + 40;
  for (std::size_t i = at; i < at + 8; ++i)
    bytes[i] = static_cast<char>(~bytes[i]);
  const std::string pack = dir.write("damaged.zip", bytes);
  platform.setSpeakerAvailable(true);
  atMenu("L");
  platform.typeWhenIdle(pack + "\r");
  atMenu("N");  // onto the damaged member
  atMenu("\x1b");
  EXPECT_EQ(run({start}), kExitSuccess);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[1].second, "GD1");
  EXPECT_EQ(menus[2].second, "GD3");
  EXPECT_EQ(menus[2].first.substr(59, 12), "3/3 last.ans");
  EXPECT_EQ(platform.speakerStarts(), std::vector<int>{110});
}

// While failures are fatal (no name typed yet), the damage ends the run as any failed load.
TEST_F(PlaylistFlowTest, ADamagedMemberIsFatalBeforeAnyNameWasTyped) {
  std::string bytes = buildPack(PackKind::zip, {{"good.ans", artSaying("GD1")},
                                                {"bad.ans", std::string(5000, 'b') + "\r\n"}});
  const std::size_t at = bytes.find("bad.ans") + 40;
  for (std::size_t i = at; i < at + 8; ++i)
    bytes[i] = static_cast<char>(~bytes[i]);
  atMenu("N");
  EXPECT_EQ(run({dir.write("damaged.zip", bytes)}), kExitFailure);
  EXPECT_NE(platform.output().find("ERROR: Incorrect Filename."), std::string::npos);
}

TEST_F(PlaylistFlowTest, TheLoadPromptTakesAFolderOrAPacksMember) {
  const std::string start = dir.write("start.ans", artSaying("STA"));
  const std::string folder = folderOfThree();
  const std::string pack = dir.write(
      "p.7z",
      buildPack(PackKind::sevenZip, {{"x.ans", artSaying("XXX")}, {"y.ans", artSaying("YYY")}}));
  atMenu("L");
  platform.typeWhenIdle(folder + "\r");
  atMenu("N");
  atMenu("L");
  platform.typeWhenIdle(pack + "/Y.ANS\r");
  atMenu("\x1b");
  EXPECT_EQ(run({start}), kExitSuccess);
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[1].second, "AAA");
  EXPECT_EQ(menus[1].first.substr(59, 3), "1/3");
  EXPECT_EQ(menus[2].second, "BBB");
  EXPECT_EQ(menus[3].second, "YYY");
  EXPECT_EQ(menus[3].first, kEndMenuText);  // one member: a playlist of one
}

TEST_F(PlaylistFlowTest, ASlideshowMovesOnByItselfAndEndsAfterTheLast) {
  const std::string folder = folderOfThree();
  Options options;
  options.names = {folder};
  options.showTitle = false;
  options.slideshow = 1s;
  EXPECT_EQ(runViewer(options, console), kExitSuccess);
  EXPECT_EQ(console.screen().rowText(1).substr(0, 28), "Any comments or suggestions?");
  // Three short replays, each followed by one second at its end menu.
  EXPECT_GE(platform.elapsed(), 3s);
  EXPECT_LT(platform.elapsed(), 4s);
  const std::string& out = platform.output();
  for (const char* word : {"AAA", "BBB", "CCC"})
    EXPECT_NE(out.find(word), std::string::npos) << word;
}

TEST_F(PlaylistFlowTest, AKeyAtTheSlideshowsMenuActsAsAlways) {
  const std::string folder = folderOfThree();
  atMenu("\x1b");
  Options options;
  options.names = {folder};
  options.showTitle = false;
  options.slideshow = 5s;
  EXPECT_EQ(runViewer(options, console), kExitSuccess);
  EXPECT_EQ(menus.size(), 1u);
  EXPECT_LT(platform.elapsed(), 1s);
}

}  // namespace
}  // namespace meriskad
