// What --info and the exports say when they cannot do what they were asked, driven from
// the command line: one quoting style, the cause a reader knew, one status for no name.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/ExportRun.hpp"
#include "app/InfoCommand.hpp"
#include "tests/support/FontFixtures.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::TempDirectory;

struct Outcome {
  int status;
  std::string errors;
};

// The run of --info or of the exports a command line asks for, with a font to draw with.
Outcome run(const std::vector<std::string>& words, const TempDirectory& dir) {
  const CommandLine line = parseCommandLine(words);
  EXPECT_EQ(line.request, CommandLine::Request::view) << line.error;
  std::ostringstream out, errors;
  std::filesystem::create_directories(dir.path() / "fonts");
  dir.write("fonts/Uni2-VGA16.psf.gz", testing::gzipped(testing::cp437StripeFont()));
  const int status = line.options.showInfo
                         ? printArtInfo(line.options, out, errors)
                         : runExports(line.options, out, errors, {dir.path() / "fonts", {}});
  return {status, errors.str()};
}

// Each command that reads art, with the words that ask for it before the name; the
// outputs go to standard output, so nothing lands in the working folder.
const std::vector<std::vector<std::string>> kCommands{
    {"--info"}, {"--dump"}, {"--png=-"}, {"--cast=-"}};

std::vector<std::string> withName(std::vector<std::string> words, const std::string& name) {
  words.push_back(name);
  return words;
}

TEST(RunMessages, WhatCouldNotBeReadIsQuotedAndSaysWhy) {
  TempDirectory dir;
  const std::string folder = dir.path().string() + "/";
  dir.write("no-art/notes.doc", "not art");
  const struct {
    std::string name;
    std::string shown;  // in the message
    std::string cause;
  } cases[]{
      {folder + "missing.ans", folder + "missing.ans", "No such file or directory"},
      {folder + "no-art", folder + "no-art", "no art files in it"},
      // Escape bytes in a name are shown, never sent.
      {folder + "no\x1b[2Jsuch.ans", folder + "no\\x1B[2Jsuch.ans", "No such file or directory"},
  };
  for (const auto& c : cases)
    for (const std::vector<std::string>& command : kCommands) {
      const Outcome outcome = run(withName(command, c.name), dir);
      EXPECT_EQ(outcome.status, kExitFailure) << command[0] << " " << c.shown;
      EXPECT_EQ(outcome.errors, "meriskad: cannot read '" + c.shown + "': " + c.cause + "\n")
          << command[0];
    }
}

// A format reader knows what is wrong with its file; the exports say it. (--info tells
// such a file's details all the same, as far as they can be read.)
TEST(RunMessages, TheExportsSayWhatTheFormatReaderFound) {
  TempDirectory dir;
  const std::string cut = dir.write("cut.xb", "XBIN\x1a\x50");
  const std::string empty = dir.write("empty.ans", "");
  for (const std::vector<std::string>& command : {kCommands[1], kCommands[2], kCommands[3]}) {
    Outcome outcome = run(withName(command, cut), dir);
    EXPECT_EQ(outcome.status, kExitFailure) << command[0];
    EXPECT_EQ(outcome.errors, "meriskad: cannot read '" + cut + "': the file ends too soon\n")
        << command[0];
    outcome = run(withName(command, empty), dir);
    EXPECT_EQ(outcome.errors, "meriskad: cannot read '" + empty + "': the file is empty\n")
        << command[0];
  }
  EXPECT_EQ(run({"--info", cut}, dir).status, kExitSuccess);
}

TEST(RunMessages, NoNameIsACommandLineTheProgramCannotUse) {
  TempDirectory dir;
  for (const std::vector<std::string>& command : kCommands) {
    const Outcome outcome = run(command, dir);
    EXPECT_EQ(outcome.status, kExitUsageError) << command[0];
    const std::string option = command[0].substr(0, command[0].find('='));
    EXPECT_EQ(outcome.errors,
              "meriskad: option '" + option + "' needs a file name\nTry 'meriskad --help'.\n");
  }
}

}  // namespace
}  // namespace meriskad
