/*
 * Writes art files into a temporary directory, loads them with loadArtFile and compares the filled
 * table with the same bytes split in memory or with literal text. The returned details are checked
 * as well, because a SAUCE record has to be reported there while its bytes stay out of the table.
 * Failing loads run over a table that already holds art, which must survive them. One test walks a
 * corpus directory if there is one, and the last blocks on a pipe until a timer signal lets it
 * give up.
 */
#include "art/ArtLoader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "art/ArtFileReader.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::TempDirectory;

void expectSameTable(const RecordTable& actual, const RecordTable& expected) {
  // Record numbers start at 1. A failed ASSERT returns from this helper alone, and comparing the
  // counts first keeps the loop from asking for a record the actual table lacks.
  ASSERT_EQ(actual.count(), expected.count());
  for (std::size_t n = 1; n <= expected.count(); ++n)
    ASSERT_EQ(actual.record(n), expected.record(n)) << "record " << n;
}

// Several chunks of lines of every length from 0 to 400, so records cross every
// position of a chunk boundary, with a byte 26 well into the file.
std::string largeArt() {
  std::string data;
  // The size is tested between rounds, so the text overshoots: a round adds 58 lines of 0, 7, ...
  // 399 letters, 11629 bytes with LF or 11687 with CR LF, and 26 rounds give 303108 bytes.
  for (int round = 0; data.size() < 300000; ++round)
    for (std::size_t length = 0; length <= 400; length += 7)
      data.append(std::string(length, static_cast<char>('A' + round % 26)))
          .append(round % 2 ? "\r\n" : "\n");
  data.insert(250001, "\x1a never read \n");
  return data;
}

TEST(ArtLoader, FileLoadsExactlyLikeTheSameBytesInMemory) {
  TempDirectory dir;
  const std::string data = largeArt();
  RecordTable table;
  loadArtFile(table, dir.write("big.ans", data));
  expectSameTable(table, splitIntoRecords(data));
  EXPECT_EQ(table.text(), data.substr(0, 250001));
}

TEST(ArtLoader, SmallFileWithoutFinalLineEndLoads) {
  TempDirectory dir;
  RecordTable table;
  loadArtFile(table, dir.write("one.ans", "\x1b[0mhello\r\nworld"));
  ASSERT_EQ(table.count(), 2u);
  EXPECT_EQ(table.record(1), "\x1b[0mhello\r\n");
  EXPECT_EQ(table.record(2), "world");
}

TEST(ArtLoader, ReaderStopsAtByte26AndReportsTheEnd) {
  TempDirectory dir;
  // The literal is in two pieces because c is a hex digit and would otherwise be read as part of
  // the \x1a escape.
  const std::string path = dir.write("z.ans",
                                     "a\nb\x1a"
                                     "c\n");
  RecordTable table;
  loadArtFile(table, path);
  EXPECT_EQ(table.text(), "a\nb");

  ArtFileReader reader = ArtFileReader::overBytes(
      "a\nb\x1a"
      "c\n");
  EXPECT_FALSE(reader.atEndOfFile());
  EXPECT_EQ(reader.readRecord(), "a\n");
  EXPECT_EQ(reader.readRecord(), "b");
  // Reading "b" has already met the byte 26, so the end is known before another read is tried;
  // that further read throws instead of returning an empty record.
  EXPECT_TRUE(reader.atEndOfFile());
  EXPECT_THROW(reader.readRecord(), LoadFailure);
}

TEST(ArtLoader, NameIsOpenedWithItsTrailingBlank) {
  TempDirectory dir;
  const std::string plain = dir.write("x.ans", "plain\n");
  dir.write("x.ans ", "blank\n");
  RecordTable table;
  loadArtFile(table, plain + " ");
  EXPECT_EQ(table.text(), "blank\n");
  // With the blank-ended file gone, x.ans is still there, and a loader that trimmed the name would
  // open it instead of throwing.
  std::filesystem::remove(plain + " ");
  EXPECT_THROW(loadArtFile(table, plain + " "), LoadFailure);
  EXPECT_EQ(table.text(), "blank\n");
}

// Every way a load can fail; each must leave the earlier table exactly as it was.
class FailedLoad : public ::testing::TestWithParam<const char*> {
 protected:
  std::string failingName() {
    const std::string kind = GetParam();
    if (kind == "missing") return (dir_.path() / "nothing-here.ans").string();
    if (kind == "directory") return dir_.path().string();
    if (kind == "empty") return dir_.write("empty.ans", "");
    if (kind == "ctrlZFirst")
      return dir_.write("z.ans",
                        "\x1a"
                        "after\n");
    if (kind == "throughAFile") return dir_.write("f.ans", "x\n") + "/inner.ans";
    // As a C string this name ends at the NUL and would open the existing n.ans, so the load has
    // to fail because of the NUL itself.
    if (kind == "embeddedNul") return dir_.write("n.ans", "x\n") + std::string(1, '\0') + "tail";
    if (kind == "readError") return "/proc/self/mem";  // opens, but reading offset 0 fails
    if (kind == "emptyName") return "";
    if (kind == "noPermission") {
      if (::geteuid() == 0) return {};
      const std::string path = dir_.write("locked.ans", "secret\n");
      ::chmod(path.c_str(), 0);
      return path;
    }
    // A value added to the list without a branch here would yield an empty name, which fails to
    // load as the test expects; the explicit failure keeps that from passing unnoticed.
    ADD_FAILURE() << "unknown case " << kind;
    return {};
  }
  TempDirectory dir_;
};

TEST_P(FailedLoad, ThrowsAndLeavesTheEarlierTableAsItWas) {
  if (std::string(GetParam()) == "noPermission" && ::geteuid() == 0)
    GTEST_SKIP() << "root reads files whatever their mode";
  RecordTable table;
  const std::string earlier = "first\r\nsecond\r\nthird";
  loadArtFile(table, dir_.write("earlier.ans", earlier));
  const RecordTable before = splitIntoRecords(earlier);

  EXPECT_THROW(loadArtFile(table, failingName()), LoadFailure);
  expectSameTable(table, before);
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedLoad,
                         ::testing::Values("missing", "directory", "empty", "ctrlZFirst",
                                           "throughAFile", "embeddedNul", "readError", "emptyName",
                                           "noPermission"),
                         [](const auto& testInfo) { return std::string(testInfo.param); });

// Huge, endless and never-delivering sources: tests/unit/hostile/HostileFileTest.cpp.

// ---- What is replayed of a file with a SAUCE record ----

using testing::sauceBlock;
using testing::SauceFields;

TEST(ArtLoaderSauce, RecordAfterByte26IsReadAndNotReplayed) {
  TempDirectory dir;
  const std::string art = "\x1b[1;31mred\r\n";
  RecordTable table;
  const ArtDetails details =
      loadArtFile(table, dir.write("a.ans", art + "\x1a" + sauceBlock(SauceFields{})));
  EXPECT_EQ(table.text(), art);
  ASSERT_TRUE(details.sauce);
  EXPECT_EQ(details.sauce->title, "Harbour Lights");
  EXPECT_EQ(details.fileSize, art.size() + 1 + kSauceRecordSize);
}

// Some editors leave out the byte 26: the record and its comments still never show.
TEST(ArtLoaderSauce, RecordAndCommentsWithoutByte26AreNotReplayed) {
  SauceFields fields;
  fields.comments = {"a comment", "another"};
  // The first art ends with a full line, so the record begins a line of its own; in the second the
  // record is glued to the last line and the cut falls inside it.
  const std::string cases[] = {"lines\r\nof art\r\n", "art whose last line has no end"};
  for (const std::string& art : cases) {
    TempDirectory dir;
    const std::string file = art + sauceBlock(fields);
    RecordTable table;
    const ArtDetails details = loadArtFile(table, dir.write("a.ans", file));
    EXPECT_EQ(table.text(), art);
    ASSERT_TRUE(details.sauce);
    EXPECT_EQ(details.sauce->comments.size(), 2u);
    // The bytes in memory split the same way.
    EXPECT_EQ(splitIntoRecords(file).text(), art);
  }
}

TEST(ArtLoaderSauce, TheLimitsCountTheArtOnly) {
  // A full table of art, then a record with no byte 26: the table stops at the art's
  // last line, and the record, read from the file's end, is still found.
  std::string art;
  // Each "line\n" is one record, which fills the table exactly; a single line more, taken from the
  // SAUCE bytes, would exceed kMaxRecords.
  for (std::size_t n = 0; n < kMaxRecords; ++n)
    art.append("line\n");
  TempDirectory dir;
  RecordTable table;
  const ArtDetails details = loadArtFile(table, dir.write("full.ans", art + sauceBlock({})));
  EXPECT_EQ(table.count(), kMaxRecords);
  EXPECT_EQ(table.text(), art);
  EXPECT_TRUE(details.sauce);

  // A last line of 200 bytes is not filled up to 255 with the record's bytes.
  const std::string line(200, 'x');
  RecordTable short_;
  loadArtFile(short_, dir.write("short.ans", line + sauceBlock({})));
  ASSERT_EQ(short_.count(), 1u);
  EXPECT_EQ(short_.record(1), line);
}

TEST(ArtLoaderSauce, FileThatIsOnlyARecordHasNoArt) {
  TempDirectory dir;
  RecordTable table;
  EXPECT_THROW(loadArtFile(table, dir.write("bare.ans", sauceBlock({}))), LoadFailure);
}

TEST(ArtLoaderSauce, InspectReadsTheDetailsOfEvenAnEmptyFile) {
  TempDirectory dir;
  const ArtDetails empty = inspectArtFile(dir.write("empty.ans", ""));
  EXPECT_EQ(empty.fileSize, 0u);
  EXPECT_FALSE(empty.sauce);
  const ArtDetails lineFeeds =
      inspectArtFile(dir.write("lf.ans", "one\ntwo\n\x1a" + sauceBlock({})));
  EXPECT_EQ(lineFeeds.lineEnds, LineEnds::lineFeedOnly);
  EXPECT_TRUE(lineFeeds.sauce);
  EXPECT_THROW(inspectArtFile((dir.path() / "missing.ans").string()), LoadFailure);
}

TEST(ArtLoader, LineEndRuleFollowsTheArtsBytes) {
  // lineFeedOnly takes an LF and no CR at all; text with neither falls back to dos.
  const std::pair<std::string_view, LineEnds> cases[] = {
      {"one\ntwo\n", LineEnds::lineFeedOnly},
      {"one\r\ntwo\r\n", LineEnds::dos},
      {"one\ntwo\r\n", LineEnds::dos},  // one CR is enough to keep the DOS rule
      {"one\rtwo", LineEnds::dos},
      {"no line end", LineEnds::dos},
  };
  for (const auto& [art, rule] : cases)
    EXPECT_EQ(lineEndsOf(art), rule) << art;
  TempDirectory dir;
  RecordTable table;
  EXPECT_EQ(loadArtFile(table, dir.write("lf.ans", "a\nb\n")).lineEnds, LineEnds::lineFeedOnly);
  // The record after byte 26 holds no CR and does not count.
  EXPECT_EQ(loadArtFile(table, dir.write("crlf.ans", "a\r\nb\r\n\x1a" + sauceBlock({}))).lineEnds,
            LineEnds::dos);
}

TEST(ArtLoaderCorpus, EveryArtFileLoadsAsItsBytesUpToTheFirst26AndItsRecord) {
  const std::filesystem::path corpus = MERISKAD_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".ans" && extension != ".ANS")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    RecordTable table;
    ASSERT_NO_THROW(loadArtFile(table, entry.path().string())) << entry.path();
    std::string rebuilt;
    for (std::size_t n = 1; n <= table.count(); ++n)
      rebuilt.append(table.record(n));
    // Without a byte 26, find gives npos and substr returns the whole file. A SAUCE record with no
    // byte 26 before it would then be in these bytes but not in the table.
    EXPECT_EQ(rebuilt, bytes.substr(0, bytes.find('\x1a'))) << entry.path();
    const SauceScan scan = findSauce(bytes, bytes.size());
    EXPECT_EQ(inspectArtFile(entry.path().string()).sauce.has_value(), scan.record.has_value());
    ++loaded;
  }
  // Catches a corpus directory that holds no matching file, where the loop would check nothing and
  // pass.
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace meriskad

namespace meriskad {
namespace {

// SIGALRM needs a real handler, even an empty one: the default action ends the process, and an
// ignored signal would not interrupt the read.
extern "C" void ignoreAlarm(int) {}

TEST(ArtLoader, ASignalDuringAReadThatNeverEndsLetsTheCallerAbandonTheLoad) {
  testing::TempDirectory dir;
  const std::string fifo = (dir.path() / "silent").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A writer that holds the pipe open and never writes: reads wait for ever.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  // On Linux a FIFO opened for reading and writing does not wait for a peer, whereas opening it
  // for writing alone would block until a reader came.
  ASSERT_GE(writer, 0);
  struct sigaction alarmAction {};
  alarmAction.sa_handler = ignoreAlarm;  // no SA_RESTART: the read returns EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &alarmAction, &previous), 0);
  // Both the interval and the first delay are 100000 microseconds. The timer has to repeat: after
  // a single tick the callback returns false and the read would block again with nothing to wake
  // it.
  itimerval every100ms{{0, 100000}, {0, 100000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every100ms, nullptr), 0);

  int asked = 0;
  RecordTable table = splitIntoRecords("kept\r\n");
  // The first interruption reads on, the third abandons.
  EXPECT_THROW(loadArtFile(table, fifo, [&] { return ++asked == 3; }), LoadFailure);

  // The timer stops before the old handler returns, since a late tick under the default action
  // would end the test process.
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  ::close(writer);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(table.record(1), "kept\r\n");
}

}  // namespace
}  // namespace meriskad
