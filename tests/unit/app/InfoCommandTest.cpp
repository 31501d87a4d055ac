/*
 * Runs the details command in-process and checks its exit status, its report and its errors. Each
 * test goes through one helper that fills in the options and captures both streams. The cases are
 * a real file with a SAUCE record, an empty file, a missing one, no name at all, and a name split
 * over two words.
 */
#include "app/InfoCommand.hpp"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "app/ExitStatus.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

struct InfoRun {
  int status;
  std::string out, err;
};

// Sets the options directly, without the command line parser, so an empty list of names reaches
// the command itself.
InfoRun runInfo(std::vector<std::string> names, IceMode ice = IceMode::automatic) {
  Options options;
  options.names = std::move(names);
  options.showInfo = true;
  options.ice = ice;
  std::ostringstream out, err;
  const int status = printArtInfo(options, out, err);
  return {status, out.str(), err.str()};
}

TEST(InfoCommand, PrintsTheFieldsOfARealFile) {
  const std::filesystem::path file =
      std::filesystem::path(MERISKAD_CORPUS_DIR) / "reference/image-textmode/US-CIA.LGO";
  // The corpus may be absent, and then the test is skipped, not failed.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  const InfoRun run = runInfo({file.string()});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.err, "");
  // The whole report is compared, so a change in wording or order shows up here. An empty field
  // keeps its label with no blank after the colon.
  EXPECT_EQ(run.out, "File: " + file.string() +
                         "\n"
                         "File size: 4707 bytes\n"
                         "Title: i used icecolor prst.\n"
                         "Author:\n"
                         "Group:\n"
                         "Date: 1999-01-30\n"
                         "Type: ANSi\n"
                         "Size: 80 × 23\n"
                         "Font: not given\n"
                         "iCE colours: on\n"
                         "Letter spacing: not given\n"
                         "Aspect ratio: not given\n"
                         "Line ends: DOS: CR to column 1, LF one row down\n");
}

TEST(InfoCommand, AnEmptyFileHasDetailsTooAndAMissingOneFails) {
  testing::TempDirectory dir;
  const InfoRun empty = runInfo({dir.write("empty.ans", "")});
  EXPECT_EQ(empty.status, kExitSuccess);
  EXPECT_NE(empty.out.find("File size: 0 bytes\nSAUCE: No SAUCE record\n"), std::string::npos);

  // The ESC in the name must not reach the error text raw.
  const InfoRun missing = runInfo({(dir.path() / "no\x1b[2Jsuch.ans").string()});
  EXPECT_EQ(missing.status, kExitFailure);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos);

  // No name is a usage error, with a status of its own.
  const InfoRun none = runInfo({});
  EXPECT_EQ(none.status, kExitUsageError);
  EXPECT_EQ(none.out, "");
}

TEST(InfoCommand, TheNameIsTheWordsJoinedAsForViewing) {
  testing::TempDirectory dir;
  dir.write("two words.ans", "art\r\n");
  // Neither word names a file alone; joined by a blank they give `two words.ans`.
  const InfoRun run = runInfo({(dir.path() / "two").string(), "words.ans"}, IceMode::on);
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_NE(run.out.find("iCE colours: on (--ice)\n"), std::string::npos);
}

}  // namespace
}  // namespace meriskad
