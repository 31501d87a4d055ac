/*
 * Checks that a path is matched to the names on disk one component at a time, with ASCII case
 * ignored and separators and dots kept as written, and that loadArtFile turns to this when the
 * exact name is missing. Real files are written into a temporary directory; tests with relative
 * names first enter it through a guard that restores the old directory.
 */
#include "art/CaseInsensitivePath.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "art/ArtLoader.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::TempDirectory;

// Runs the test body inside dir so relative names resolve there.
class WorkingDirectory {
 public:
  // The working directory belongs to the whole process, so the old one is saved before the change.
  // Declared after the TempDirectory, the guard is destroyed first and leaves dir before that
  // object goes away.
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST(CaseInsensitivePath, ResolvesEachComponentOfAnAbsolutePath) {
  TempDirectory dir;
  const std::string actual = dir.write("Art/Some.ANS", "x\n");
  const std::string root = dir.path().string();
  EXPECT_EQ(resolveCaseInsensitive(root + "/art/some.ans"), actual);
  EXPECT_EQ(resolveCaseInsensitive(root + "/ART/SOME.ANS"), actual);
  EXPECT_EQ(resolveCaseInsensitive(root + "/Art/Some.ANS"), actual);
  EXPECT_EQ(resolveCaseInsensitive(root + "/art/some.an"), std::nullopt);
  EXPECT_EQ(resolveCaseInsensitive(root + "/art/some.ans/"), actual + "/");
}

TEST(CaseInsensitivePath, KeepsDotComponentsAndRelativePaths) {
  TempDirectory dir;
  dir.write("Art/Some.ANS", "x\n");
  const WorkingDirectory inside(dir.path());
  EXPECT_EQ(resolveCaseInsensitive("art/some.ans"), "Art/Some.ANS");
  EXPECT_EQ(resolveCaseInsensitive("./ART/../art/./SOME.ans"), "./Art/../Art/./Some.ANS");
  EXPECT_EQ(resolveCaseInsensitive("art//some.ans"), "Art//Some.ANS");
}

TEST(CaseInsensitivePath, OnlyAsciiLettersIgnoreCaseAndBlanksMustMatch) {
  TempDirectory dir;
  dir.write("\xc3\x89t\xc3\xa9 1.ans", "x\n");  // "Été 1.ans" in UTF-8
  const WorkingDirectory inside(dir.path());
  // The capital and small accented letters differ in their second byte, 0x89 against 0xa9, so they
  // stay different while T matches t.
  EXPECT_EQ(resolveCaseInsensitive("\xc3\x89T\xc3\xa9 1.ANS"), "\xc3\x89t\xc3\xa9 1.ans");
  EXPECT_EQ(resolveCaseInsensitive("\xc3\xa9t\xc3\xa9 1.ans"), std::nullopt);
  EXPECT_EQ(resolveCaseInsensitive("\xc3\x89t\xc3\xa9 1.ans "), std::nullopt);
  EXPECT_EQ(resolveCaseInsensitive("\xc3\x89t\xc3\xa9  1.ans"), std::nullopt);
}

TEST(CaseInsensitivePath, SeveralCandidatesPreferTheExactSpellingElseTheSmallestName) {
  TempDirectory dir;
  // These have to be three distinct files, so the test needs a file system that tells case apart.
  dir.write("pic.ans", "lower\n");
  dir.write("PIC.ans", "upper\n");
  dir.write("Pic.ans", "mixed\n");
  const WorkingDirectory inside(dir.path());
  EXPECT_EQ(resolveCaseInsensitive("Pic.ans"), "Pic.ans");
  EXPECT_EQ(resolveCaseInsensitive("PIC.ANS"), "PIC.ans");  // "PIC" < "Pic" < "pic" bytewise
  EXPECT_EQ(resolveCaseInsensitive("pic.ANS"), "PIC.ans");
}

TEST(CaseInsensitivePath, LoaderFallsBackToItOnlyWhenTheExactNameIsMissing) {
  TempDirectory dir;
  dir.write("Art/Some.ANS", "found\n");
  dir.write("ART/SOME.ANS", "exact\n");
  const std::string root = dir.path().string();
  RecordTable table;
  loadArtFile(table, root + "/art/some.ans");
  EXPECT_EQ(table.text(), "exact\n");  // "ART" < "Art"
  // An exact name wins even though the search without case would choose ART first.
  loadArtFile(table, root + "/Art/Some.ANS");
  EXPECT_EQ(table.text(), "found\n");
  loadArtFile(table, root + "/ART/SOME.ANS");
  EXPECT_EQ(table.text(), "exact\n");

  const WorkingDirectory inside(dir.path());
  loadArtFile(table, "art/SOME.ans");
  EXPECT_EQ(table.text(), "exact\n");
  // The directory matches but no name in it does, so the fallback finds nothing and the load
  // fails.
  EXPECT_THROW(loadArtFile(table, "art/other.ans"), LoadFailure);
}

}  // namespace
}  // namespace meriskad
