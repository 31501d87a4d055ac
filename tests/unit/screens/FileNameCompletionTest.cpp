/*
 * Checks how a typed file name is completed, from the tilde up to the line the user sees. The
 * first tests call expandHome and completeFileName directly, on a temporary folder filled before
 * each test. The editor tests then run readLine on a simulated platform whose keys are queued
 * beforehand, with completeFileName handed in as the Tab action, and compare the screen shown with
 * the screen kept underneath. The last test supplies its own member lister, so names inside a pack
 * complete without a real archive being read.
 */
#include "screens/FileNameCompletion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/Console.hpp"
#include "screens/LineEditor.hpp"
#include "screens/LoadPrompt.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::SimulatedPlatform;

TEST(ExpandHome, OnlyATildeAloneOrBeforeASlash) {
  struct Case {
    std::string_view name;
    std::string_view home;
    std::string_view expanded;
  };
  // A home that already ends in a slash must not give two: "/home/u/" with "~/a.ans" is
  // "/home/u/a.ans". With an empty home the name stays as typed, since dropping the tilde would
  // turn it into "/a.ans" at the root.
  for (const Case& c :
       {Case{"~", "/home/u", "/home/u"}, Case{"~/a.ans", "/home/u", "/home/u/a.ans"},
        Case{"~/a.ans", "/home/u/", "/home/u/a.ans"}, Case{"~user/a.ans", "/home/u", "~user/a.ans"},
        Case{"a/~/b", "/home/u", "a/~/b"}, Case{"~/a.ans", "", "~/a.ans"}})
    EXPECT_EQ(expandHome(c.name, c.home), c.expanded) << c.name << " " << c.home;
}

class CompletionTest : public ::testing::Test {
 protected:
  testing::TempDirectory dir;
  std::string d;  // the folder with a slash after it
  void SetUp() override {
    d = dir.path().string() + "/";
    for (const char* name : {"alpha.ans", "alpine.ans", "beta.ans", "with blank.ans", "c,d.ans",
                             ".hidden.ans", "sub/inner.ans"}) {
      // Needed for "sub/inner.ans", whose folder does not exist yet; for the other names the
      // parent is the temporary folder itself and the call changes nothing.
      std::filesystem::create_directories((dir.path() / name).parent_path());
      dir.write(name, "art");
    }
  }
};

TEST_F(CompletionTest, GrowsTheNameByWhatTheMatchesShare) {
  struct Case {
    std::string answer;
    std::string completed;
    std::vector<std::string> candidates;
  };
  // "al" matches alpha.ans and alpine.ans, which share "alp", so one letter is added and both are
  // offered. A single match is completed whole and leaves the candidates empty.
  const Case cases[] = {
      {d + "be", d + "beta.ans", {}},                       // one match
      {d + "al", d + "alp", {"alpha.ans", "alpine.ans"}},   // several
      {d + "alp", d + "alp", {"alpha.ans", "alpine.ans"}},  // nothing more shared
      {d + "zz", d + "zz", {}},                             // none
      {d + "su", d + "sub/", {}},                           // a folder
      {d + "sub/", d + "sub/inner.ans", {}},                // inside it
      {d + "wi", d + "with blank.ans", {}},                 // a blank in the name
      {"\"" + d + "wi", "\"" + d + "with blank.ans", {}},   // in quotes
      {"  " + d + "be", "  " + d + "beta.ans", {}},         // after leading blanks
      {d + "c", "\"" + d + "c,d.ans", {}},                  // a comma opens a quote
      {d + "beta.ans,x", d + "beta.ans,x", {}},             // the name has ended
      {d + ".h", d + ".hidden.ans", {}},                    // a dot typed
      {d + "w", d + "with blank.ans", {}},                  // dot names left out
  };
  for (const Case& c : cases) {
    const Completion got = completeFileName(c.answer, "/nowhere");
    EXPECT_EQ(got.answer, c.completed) << c.answer;
    EXPECT_EQ(got.candidates, c.candidates) << c.answer;
  }
  // With nothing typed after the slash every name matches except .hidden.ans. The names come
  // sorted, not in the order SetUp wrote them, and the folder carries its slash.
  const Completion all = completeFileName(d, "");
  EXPECT_EQ(all.candidates, (std::vector<std::string>{"alpha.ans", "alpine.ans", "beta.ans",
                                                      "c,d.ans", "sub/", "with blank.ans"}));
}

TEST_F(CompletionTest, TildeIsTheHomeFolder) {
  // The home folder is used only to look names up: the answer keeps the tilde as typed and does
  // not spell the path out.
  EXPECT_EQ(completeFileName("~", dir.path().string()).answer, "~/");
  EXPECT_EQ(completeFileName("~/be", dir.path().string()).answer, "~/beta.ans");
  EXPECT_EQ(completeFileName("~/be", "").answer, "~/be");
}

class CompletingEditorTest : public CompletionTest {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  std::string edit() {
    console.clearScreen();
    console.setColour(15, 0);
    // The prompt sits on row 24, so a list over the rows above has its last line on row 23, where
    // the tests look for it.
    console.moveCursor(24, 3);
    return readLine(console, kFilenamePrompt,
                    [](std::string_view line) { return completeFileName(line, ""); });
  }
};

TEST_F(CompletingEditorTest, TabCompletesAndASecondTabListsOverTheRowsAbove) {
  std::string listed, under;
  platform.type(d + "al\t");
  // The empty look makes the editor go idle after the first Tab, so the second arrives as a key of
  // its own.
  platform.lookThenTypeWhenIdle([] {}, "\t");
  platform.lookThenTypeWhenIdle(
      [&] {
        // shownScreen is what the terminal displays, list included, while screen is the model
        // beneath it; reading both at the same moment tells an overlay from real drawing.
        listed = console.shownScreen().rowText(23);
        under = console.screen().rowText(23);
      },
      "h");
  // Typing "h" takes the list away and leaves "alph", which only alpha.ans matches, so the next
  // Tab completes it and Enter returns it.
  platform.lookThenTypeWhenIdle([&] { EXPECT_EQ(console.shownScreen().rowText(23), under); },
                                "\t\r");
  EXPECT_EQ(edit(), d + "alpha.ans");
  // Names are padded to the longest plus two blanks: 9 letters, 3 blanks and 10 letters make the
  // 22 compared.
  EXPECT_EQ(listed.substr(0, 22), "alpha.ans   alpine.ans");
  EXPECT_EQ(under, std::string(80, ' '));  // the list was never drawn into the screen
}

// A name is bytes from strangers: completing it draws its glyphs, never its bytes.
TEST_F(CompletingEditorTest, ACompletedNameIsDrawnAsGlyphs) {
  dir.write("e\x1b[31mvil.ans", "art");
  platform.type(d + "e\t\r");
  EXPECT_EQ(edit(), d + "e\x1b[31mvil.ans");
  std::string listed;
  platform.type(d + "\t");
  platform.lookThenTypeWhenIdle([] {}, "\t");
  // The longest of the seven names has 14 characters, so at 16 columns apiece five fit across 80;
  // the list needs two rows and begins on row 22.
  platform.lookThenTypeWhenIdle([&] { listed = console.shownScreen().rowText(22); }, "\r");
  (void)edit();
  EXPECT_NE(listed.find("e\x1b[31mvil.ans"), std::string::npos) << listed;  // as cells
  // The output holds the bytes of both edits, so neither the completed line nor the list may have
  // sent the raw escape. Byte 1B must leave as its code page 437 glyph, the left arrow.
  EXPECT_EQ(platform.output().find("\x1b[31mvil"), std::string::npos);
  EXPECT_NE(platform.output().find("e\u2190[31mvil"), std::string::npos);
}

}  // namespace
}  // namespace meriskad

namespace meriskad {
namespace {

// PACK.ZIP/ then Tab: the pack's members, as for a folder's files.
TEST(PackMemberCompletion, CompletesAndListsThePacksMembers) {
  testing::TempDirectory dir;
  const std::string pack = dir.write("PACK.ZIP", "a zip, as far as the lister below says");
  dir.write("plain.ans", "art");
  const std::vector<std::string> stored = {"GROUP-01.ANS", "GROUP-02.ANS", "FILE_ID.DIZ",
                                           "sub/INNER.ANS"};
  std::vector<std::string> asked;
  const PackMemberNames members =
      [&](const std::string& path) -> std::optional<std::vector<std::string>> {
    // Records the paths the lister is asked about, so that the end of the test can show the
    // enclosing folder was not among them.
    asked.push_back(path);
    if (path != pack) return std::nullopt;
    return stored;
  };
  struct Case {
    std::string answer;
    std::string completed;
    std::vector<std::string> candidates;
  };
  const std::string d = dir.path().string() + "/";
  // Members are sorted like files, but one stored in a folder is offered under its whole stored
  // name, "sub/INNER.ANS", where a real folder would stop at "sub/".
  const Case cases[] = {
      {d + "PACK.ZIP/",
       d + "PACK.ZIP/",
       {"FILE_ID.DIZ", "GROUP-01.ANS", "GROUP-02.ANS", "sub/INNER.ANS"}},
      {d + "PACK.ZIP/G", d + "PACK.ZIP/GROUP-0", {"GROUP-01.ANS", "GROUP-02.ANS"}},
      {d + "PACK.ZIP/GROUP-02", d + "PACK.ZIP/GROUP-02.ANS", {}},
      {d + "PACK.ZIP/s", d + "PACK.ZIP/sub/INNER.ANS", {}},  // a member inside a folder
      {d + "PACK.ZIP/x", d + "PACK.ZIP/x", {}},
      // A file that is no pack completes nothing after its slash.
      {d + "plain.ans/", d + "plain.ans/", {}},
  };
  for (const Case& c : cases) {
    const Completion completion = completeFileName(c.answer, "", members);
    EXPECT_EQ(completion.answer, c.completed) << c.answer;
    EXPECT_EQ(completion.candidates, c.candidates) << c.answer;
  }
  // The folder before the pack is never taken for one.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), d.substr(0, d.size() - 1)), 0);
  // Without a lister the pack is a file like any other.
  EXPECT_EQ(completeFileName(d + "PACK.ZIP/G", "").answer, d + "PACK.ZIP/G");
}

}  // namespace
}  // namespace meriskad
