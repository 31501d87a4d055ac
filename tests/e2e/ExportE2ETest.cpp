// The exports from a shell: the real binary with no terminal at all (standard input
// from /dev/null, output to files) writes its text, picture and recording and ends at
// once; with a terminal, --cast records the interactive run as the terminal saw it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "art/ArtLoader.hpp"
#include "export/ArtPicture.hpp"
#include "screens/ArtReplay.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/GifImage.hpp"
#include "tests/support/Json.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/PngImage.hpp"
#include "tests/support/ScopedVariable.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/vterm/DumpScreen.hpp"

// Runs the program under test as a child process and checks the files it leaves behind. Most tests
// go through one helper that sends the child's output into a temporary directory, waits for it
// under a time limit and hands back exit status, both texts and the time taken. Dumps are then
// compared with a picture drawn in-process from the same art, PNGs are decoded and measured, and
// recordings are parsed line by line. The recording of an interactive run instead uses a
// pseudo-terminal session, whose screen must match a second screen fed from the recording. Tests
// that depend on the corpus or on installed fonts skip themselves when those are absent.
extern char** environ;

namespace meriskad::e2e {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps escape bytes and line ends as written. A file that cannot be opened reads as
// an empty string, so a missing output shows up as a failed comparison, not as an exception.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Finished {
  int status = -1;  // -1: killed after the time limit
  std::string out;
  std::string errors;
  std::chrono::duration<double> took{};
};

// The binary with `arguments`, no terminal anywhere: stdin /dev/null, stdout and stderr
// into files of `dir`. Killed after `limit`.
Finished runWithoutTerminal(const testing::TempDirectory& dir,
                            const std::vector<std::string>& arguments,
                            std::chrono::seconds limit = std::chrono::seconds(20)) {
  // The two names are the same for every run, so a later run in the same directory replaces the
  // earlier output; O_TRUNC keeps a shorter text from ending in the tail of a longer one.
  const std::string out = (dir.path() / "stdout").string();
  const std::string err = (dir.path() / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words = {std::string(kViewerBinary)};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // argv holds pointers into the strings of `words`, so `words` must be complete before this loop
  // and stay unchanged until the spawn. The null pointer at the end is what marks the end of the
  // list.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // The child gets this process's environment as it is at this moment, which is how a test's
  // setenv or unsetenv reaches it. argv[0] is taken as a path; posix_spawn does not search PATH.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Finished finished;
  // posix_spawn returns an error number when it fails. The caller then sees status -1 with empty
  // texts and no time taken.
  if (spawned != 0) return finished;
  int status = 0;
  // waitpid has no timeout of its own, so the child is polled without blocking, with a 2 ms sleep
  // between polls. That sleep also bounds how finely `took` can measure a short run.
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() - start > limit) {
      // SIGKILL cannot be caught or ignored, so the blocking waitpid after it returns soon and
      // leaves no zombie.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  finished.took = std::chrono::steady_clock::now() - start;
  // Exit codes lie in 0 to 255, so -1 cannot be mistaken for one. A child ended by a signal gives
  // -1 as well, not only one that ran out of time.
  finished.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after the child has been reaped, when nothing more of its own output can arrive.
  finished.out = readFile(out);
  finished.errors = readFile(err);
  return finished;
}

const fs::path kReference = fs::path(kCorpusDir) / "reference";
// Built from kReference, so it must stay below it: namespace-scope objects of one source file are
// initialised in the order they are defined.
const fs::path kTallArt = kReference / "image-textmode/LD-AF1.ANS";

// The whole picture a replay of `art` to its end leaves, as our own interpreter draws it.
ArtPicture replayedPicture(const fs::path& art) {
  RecordTable table;
  const ArtDetails details = loadArtFile(table, art.string());
  return ArtPicture(table, replayModesFor(details, IceColours::asRecorded));
}

// The picture's height as the art's record gives it, which the exports keep.
int recordHeight(const fs::path& art) {
  const std::optional<SauceRecord> record = inspectArtFile(art.string()).sauce;
  return record ? record->height().value_or(0) : 0;
}

TEST(ExportE2E, DumpOfTallArtShowsItsWholePicture) {
  MERISKAD_REQUIRE_VIEWER();
  const fs::path art = kTallArt;
  if (!fs::exists(art)) GTEST_SKIP() << "no corpus";
  testing::TempDirectory dir;
  const ArtPicture picture = replayedPicture(art);
  for (const auto& [option, colours] :
       {std::pair<std::string, DumpColours>{"--colors=16", DumpColours::sixteen},
        {"--colors=truecolor", DumpColours::trueColour},
        {"--plain", DumpColours::none}}) {
    SCOPED_TRACE(option);
    const Finished run = runWithoutTerminal(dir, {"--dump", option, art.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(test::dumpShowsGrid(run.out, picture.rows(recordHeight(art)), colours));
  }
}

// --colors=auto takes 24-bit colour from TERM's terminfo entry too, without COLORTERM.
TEST(ExportE2E, DumpColoursByDefaultFollowTheTerminfoEntry) {
  MERISKAD_REQUIRE_VIEWER();
  const fs::path art = kTallArt;
  if (!fs::exists(art)) GTEST_SKIP() << "no corpus";
  testing::TempDirectory dir;
  const ArtPicture picture = replayedPicture(art);
  const char* term = std::getenv("TERM");
  const std::optional<std::string> savedTerm =
      term ? std::optional<std::string>(term) : std::nullopt;
  const char* colourTerm = std::getenv("COLORTERM");
  const std::optional<std::string> savedColourTerm =
      colourTerm ? std::optional<std::string>(colourTerm) : std::nullopt;
  unsetenv("COLORTERM");
  for (const auto& [entry, colours] :
       {std::pair<std::string, DumpColours>{"xterm-direct", DumpColours::trueColour},
        {"xterm-256color", DumpColours::sixteen}}) {
    SCOPED_TRACE(entry);
    setenv("TERM", entry.c_str(), 1);
    const Finished run = runWithoutTerminal(dir, {"--dump", art.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(test::dumpShowsGrid(run.out, picture.rows(recordHeight(art)), colours));
  }
  savedTerm ? setenv("TERM", savedTerm->c_str(), 1) : unsetenv("TERM");
  if (savedColourTerm) setenv("COLORTERM", savedColourTerm->c_str(), 1);
}

TEST(ExportE2E, PngOfIceArtIsItsWholePicture) {
  MERISKAD_REQUIRE_VIEWER();
  const fs::path art = kReference / "image-textmode/US-CIA.LGO";
  if (!fs::exists(art)) GTEST_SKIP() << "no corpus";
  if (!fs::exists("/usr/share/consolefonts/Uni2-VGA16.psf.gz")) GTEST_SKIP() << "no fonts";
  testing::TempDirectory dir;
  const fs::path png = dir.path() / "us-cia.png";
  const Finished run = runWithoutTerminal(dir, {"--png=" + png.string(), art.string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.out, "");
  const auto picture = testing::PngImage::read(png);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->indexed());
  // 640 pixels are 80 columns of 8; the height is 23 rows of 16, which makes 368.
  EXPECT_EQ(picture->width(), 640);
  EXPECT_EQ(picture->height(), 23 * 16);
  // As tall as the reference picture: the art's 23 rows, no more.
  const auto reference =
      testing::PngImage::read(kReference / "image-textmode/US-CIA.ans_icecolor.png");
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->height(), picture->height());
}

TEST(ExportE2E, CastWithoutTerminalTakesNoTimeAndKeepsThePace) {
  MERISKAD_REQUIRE_VIEWER();
  const fs::path art = fs::path(kCorpusDir) / "xmasz.ans";
  if (!fs::exists(art)) GTEST_SKIP() << "no corpus";
  testing::TempDirectory dir;
  const fs::path cast = dir.path() / "xmasz.cast";
  const Finished run = runWithoutTerminal(dir, {"--cast", cast.string(), art.string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.out, "");
  std::istringstream lines(readFile(cast));
  std::string line;
  double last = 0;
  int events = 0;
  // The recording's header line is a JSON object and is passed over here; each array line is an
  // event whose first element is its time in seconds, so `last` ends as the length of the
  // recording.
  while (std::getline(lines, line)) {
    const auto value = meriskad::testing::parseJson(line);
    if (value.isArray()) {
      last = value.array().at(0).number();
      ++events;
    }
  }
  EXPECT_GT(events, 100);
  // About 3700 characters at 4 ms: a replay of some 15 s, recorded in a blink.
  EXPECT_GT(last, 10.0);
  // A run that really waited out the pace would take at least as long as the recording lasts. For
  // a recording of 15 s the limit is 3 s, which leaves room for a slow machine.
  EXPECT_LT(run.took.count(), last / 5);
}

// The sample's replay as a GIF on standard output, made in a fraction of its time: it ends
// as the sample's PNG, and its delays add up to the replay and the four-second hold.
TEST(ExportE2E, GifOfTheSampleEndsAsItsPicture) {
  MERISKAD_REQUIRE_VIEWER();
  if (!fs::exists("/usr/share/consolefonts/Uni2-VGA16.psf.gz")) GTEST_SKIP() << "no fonts";
  const fs::path art = fs::path(kSourceDir) / "examples/harbour.ans";
  testing::TempDirectory dir;
  const fs::path png = dir.path() / "harbour.png";
  const Finished still = runWithoutTerminal(dir, {"--png=" + png.string(), art.string()});
  ASSERT_EQ(still.status, 0) << still.errors;
  const Finished run = runWithoutTerminal(dir, {"--gif=-", art.string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  const auto gif = testing::GifImage::decode(run.out);
  const auto picture = testing::PngImage::read(png);
  ASSERT_TRUE(gif && picture);
  ASSERT_EQ(gif->width(), picture->width());
  ASSERT_EQ(gif->height(), picture->height());
  const std::vector<Rgb> shown = gif->shownAfter(static_cast<int>(gif->frames().size()) - 1);
  int wrong = 0;
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x)
      wrong +=
          shown[static_cast<std::size_t>(y * picture->width() + x)] == picture->at(x, y) ? 0 : 1;
  EXPECT_EQ(wrong, 0);
  // 3587 characters at 4 ms: 14.35 s, then the hold.
  EXPECT_NEAR(gif->totalDelay(), 1435 + 400, 1);
  EXPECT_GT(gif->frames().size(), 300U);
  EXPECT_LT(run.took.count(), 14.35 / 5);
}

// A folder's pieces on several threads, and the line that sums the run up; no bar on an
// standard error that is not a terminal.
TEST(ExportE2E, AFolderOnSeveralThreadsIsSummedUp) {
  MERISKAD_REQUIRE_VIEWER();
  if (!fs::exists("/usr/share/consolefonts/Uni2-VGA16.psf.gz")) GTEST_SKIP() << "no fonts";
  testing::TempDirectory dir;
  for (int n = 0; n < 6; ++n)
    dir.write("art/" + std::to_string(n) + ".ans", "\x1b[3" + std::to_string(n) + "mpiece");
  const std::string out = (dir.path() / "out").string() + "/";
  const Finished run = runWithoutTerminal(
      dir, {"-j", "3", "--png=" + out, "--gif=" + out, (dir.path() / "art").string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.errors.starts_with("meriskad: 6 pieces: 6 written (")) << run.errors;
  EXPECT_EQ(run.errors.find('\r'), std::string::npos);
  EXPECT_TRUE(testing::GifImage::read(out + "5.ans.gif"));
  const Finished again = runWithoutTerminal(dir, {"--png=" + out, (dir.path() / "art").string()});
  EXPECT_TRUE(again.errors.starts_with("meriskad: 6 pieces: 0 written, 6 up to date ("))
      << again.errors;
}

TEST(ExportE2E, AFolderGivesOneOutputForEachPiece) {
  MERISKAD_REQUIRE_VIEWER();
  if (!fs::exists("/usr/share/consolefonts/Uni2-VGA16.psf.gz")) GTEST_SKIP() << "no fonts";
  testing::TempDirectory dir;
  fs::create_directory(dir.path() / "pack");
  dir.write("pack/one.ans", "\x1b[44mone");
  dir.write("pack/two.nfo", "two");
  dir.write("pack/file_id.doc", "not art");
  // The closing slash makes the value a folder, not a file name, and lets the checks below append
  // the picture names directly.
  const std::string out = (dir.path() / "pictures").string() + "/";
  const Finished run = runWithoutTerminal(
      dir, {"--dump", "--plain", "--png=" + out, (dir.path() / "pack").string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  // The pieces come in name order, each under its own heading, with a blank line between them. The
  // colour sequence in one.ans leaves no trace in plain text, and file_id.doc has no heading
  // because .doc is not an art extension.
  EXPECT_EQ(run.out, "==> one.ans <==\none\n\n==> two.nfo <==\ntwo\n");
  EXPECT_TRUE(testing::PngImage::read(out + "one.ans.png"));
  EXPECT_TRUE(testing::PngImage::read(out + "two.nfo.png"));
  EXPECT_FALSE(fs::exists(out + "file_id.doc.png"));
}

// A large member of a tar.gz is decompressed into a temporary file that leaves nothing on
// disk, or held in memory where no such file can be made: either way --dump gives the
// picture its file gives, under the member's own line.
TEST(ExportE2E, ALargeMemberOfATarGzDumpsAsItsFile) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  std::string bin;
  for (std::uint32_t seed = 1; bin.size() < (1u << 20) + 4096; seed = seed * 1103515245u + 12345u)
    bin += static_cast<char>(seed >> 24);
  const std::string file = dir.write("BIG.BIN", bin);
  const std::string pack =
      dir.write("PACK.TGZ", testing::buildPack(testing::PackKind::tarGz, {{"BIG.BIN", bin}}));
  const Finished alone = runWithoutTerminal(dir, {"--dump", "--plain", file});
  ASSERT_EQ(alone.status, 0) << alone.errors;
  const fs::path spills = dir.path() / "spills";
  fs::create_directory(spills);
  for (const std::string& folder : {spills.string(), std::string("/nonexistent")}) {
    SCOPED_TRACE(folder);
    const testing::ScopedVariable temporaryFolder("TMPDIR", folder.c_str());
    const Finished packed = runWithoutTerminal(dir, {"--dump", "--plain", pack + "/BIG.BIN"});
    ASSERT_EQ(packed.status, 0) << packed.errors;
    EXPECT_TRUE(packed.out == "==> BIG.BIN <==\n" + alone.out);
    EXPECT_TRUE(fs::is_empty(spills));
  }
}

TEST(ExportE2E, CastWithATerminalRecordsWhatTheTerminalShowed) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("a.ans", "\x1b[1;33mhello\x1b[0m\r\n\xdb\xdb\r\n");
  ViewerOptions options;
  options.clock = ViewerClock::real;
  options.workingDirectory = dir.path().string();
  options.arguments = {"--no-title", "--pace=1", "--cast=run.cast", "a.ans"};
  ViewerSession session(options);
  ASSERT_TRUE(session.waitForText(25, 8, "[A] Again", 10s)) << session.dump();  // the end menu
  // Escape leaves the end menu. The recording is read only after the exit, when it also holds what
  // the program sent while giving the terminal back.
  session.send("\x1b");
  const auto exit = session.waitExit(10s);
  ASSERT_TRUE(exit.has_value()) << session.dump();
  EXPECT_TRUE(exit->exitedWith(0)) << exit->describe();

  std::istringstream lines(readFile(dir.path() / "run.cast"));
  std::string line;
  // The header has to be consumed before the loop below, which treats every remaining line as an
  // event array and feeds its third element, the data, to the second screen.
  std::getline(lines, line);
  EXPECT_EQ(meriskad::testing::parseJson(line)["width"].number(), 80);
  test::VtermScreen replayed;
  while (std::getline(lines, line))
    replayed.feed(meriskad::testing::parseJson(line).array().at(2).string());
  // Both screens are compared as they stand after the exit, so the recording must include the
  // closing output too, not just the art.
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(replayed.rowText(row), session.screen().rowText(row)) << row;
}

// Viewing needs the keyboard: without a terminal on standard input the run says so and
// ends before it draws anything; what needs no terminal still works.
TEST(ExportE2E, ViewingWithoutATerminalIsAUsageErrorAndAnswersStillWork) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  const std::string art = dir.write("a.ans", "art\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{art}, std::vector<std::string>{"--no-title", art},
        std::vector<std::string>{}}) {
    const Finished run = runWithoutTerminal(dir, arguments, std::chrono::seconds(5));
    // The argument count names the failing case: 1 is the file alone, 2 is --no-title with the
    // file, 0 is no argument.
    EXPECT_EQ(run.status, 2) << arguments.size();
    EXPECT_EQ(run.errors, "meriskad: standard input is not a terminal\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(runWithoutTerminal(dir, {"--version"}).status, 0);
  const Finished info = runWithoutTerminal(dir, {"--info", art});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out, "");
  const Finished dump = runWithoutTerminal(dir, {"--dump", art});
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("art"), std::string::npos);
}

}  // namespace
}  // namespace meriskad::e2e
