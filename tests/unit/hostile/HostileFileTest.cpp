// Art files from strangers: huge, endless, not files at all, changing under the
// reader, or plain garbage. The loader takes at most its caps, in little memory and
// without reading past them, or fails with its one failure; it never crashes or hangs.

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "console/Canvas.hpp"
#include "console/ConsoleDevice.hpp"
#include "playlist/Playlist.hpp"
#include "tests/pty/ProcessStats.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/RandomBytes.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/support/TimeBounds.hpp"
#include "tests/unit/hostile/ChildProcess.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;
using testing::PackKind;

constexpr long kMemoryBudgetKb = 16 * 1024;

// Bytes the process has read through read(2) so far.
long bytesRead() {
  return procField(kThisProcess, "io", "rchar").value_or(-1);
}

// `start`, then holes up to `size` bytes.
std::string sparseFile(const TempDirectory& dir, std::string_view start, off_t size) {
  const std::string path = dir.write("sparse.ans", start);
  EXPECT_EQ(::truncate(path.c_str(), size), 0);
  return path;
}

std::string randomBytesWithout26(std::size_t size) {
  std::mt19937 rng(2400);
  std::string bytes(size, '\0');
  for (char& b : bytes) {
    const auto value = static_cast<unsigned char>(rng() % 255);
    b = static_cast<char>(value < 26 ? value : value + 1);
  }
  return bytes;
}

std::string linesOf(std::size_t count, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += std::string(length, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}

struct CapsCase {
  const char* name;
  std::string path;
  std::string expected;  // the table the same bytes make in memory
};

CapsCase capsCase(const char* name, std::string path, std::string_view start) {
  return {name, std::move(path), std::string(splitIntoRecords(start).text())};
}

// Loads `path` in a child: the table must be full, equal the one the file's first bytes
// make in memory, and the load must have read little more than the table holds.
ChildResult loadInChild(const CapsCase& c) {
  return runInChild(
      [&]() -> std::string {
        const long readBefore = bytesRead();
        RecordTable table;
        try {
          loadArtFile(table, c.path);
        } catch (const LoadFailure&) {
          return "the load failed";
        }
        if (table.count() != kMaxRecords) return "not full: " + std::to_string(table.count());
        const std::string_view text = table.text();
        if (text != c.expected) return "the records are not the file's bytes";
        const long read = bytesRead() - readBefore;
        if (read > static_cast<long>(text.size()) + (1 << 20))
          return "read " + std::to_string(read) + " bytes for " + std::to_string(text.size());
        return {};
      },
      20s);
}

TEST(HostileFiles, HugeAndEndlessFilesLoadTheCapsInLittleMemory) {
  TempDirectory dir;
  const std::string garbage = randomBytesWithout26(4 << 20);
  const std::string lines = linesOf(10000, 300);
  const std::string zeros(kMaxRecords * kMaxRecordLength, '\0');
  std::vector<CapsCase> cases = {
      capsCase("1 GB sparse file", sparseFile(dir, "top\n", off_t{1} << 30), "top\n" + zeros),
      capsCase("binary garbage", dir.write("garbage.ans", garbage), garbage),
      capsCase("10000 lines of 300 bytes", dir.write("lines.ans", lines), lines),
  };
  if (std::filesystem::exists("/dev/zero"))
    cases.push_back(capsCase("/dev/zero", "/dev/zero", zeros));
  for (const CapsCase& c : cases) {
    const ChildResult result = loadInChild(c);
    ASSERT_TRUE(result.finished) << c.name << ": still loading after 20 s";
    EXPECT_EQ(result.report, "") << c.name;
    EXPECT_LT(result.peakGrowthKb, kMemoryBudgetKb) << c.name;
  }
}

// The text is held once: not copied to shrink it, not doubled while it grows. Loading
// over a table that holds it already needs room for both (the old one stays until the
// new one is complete), and no more.
TEST(HostileFiles, ALoadHoldsItsTextOnceBesideTheTableItReplaces) {
  TempDirectory dir;
  // A few bytes a record short of the caps, so a block reserved for the caps is too big.
  const std::string path = dir.write("near.ans", linesOf(kMaxRecords, kMaxRecordLength - 7));
  const ChildResult result = runInChild(
      [&]() -> std::string {
        RecordTable table;
        loadArtFile(table, path);
        loadArtFile(table, path);
        return table.count() == kMaxRecords ? "" : "not full";
      },
      20s);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.report, "");
  // Two tables and the reader's buffers come to about 2.4 times the text, up to 2.95 as
  // the allocator hands memory back or not (seen over repeated runs); one copy more, 3.4
  // times. Under AddressSanitizer, whose allocator and shadow memory add a varying
  // share, the figure says nothing about copies.
#if !defined(__SANITIZE_ADDRESS__)
  const double textKb = static_cast<double>(kMaxRecords * (kMaxRecordLength - 5)) / 1024;
  EXPECT_LT(static_cast<double>(result.peakGrowthKb), 3.15 * textKb);
#endif
}

// A BIN of the most bytes a picture file may have: a million cells.
std::string largestBin(unsigned seed) {
  return randomBytes(kMostImageBytes, seed);
}

// Runs `load` in a child, where it must give a picture of the most cells there may be.
ChildResult loadTheLargestPictureInChild(const std::function<ArtDetails(RecordTable&)>& load) {
  return runInChild(
      [&]() -> std::string {
        RecordTable table;
        const ArtDetails details = load(table);
        return details.picture && details.picture->cells.size() == kMaxImageCells ? ""
                                                                                  : "no picture";
      },
      20s);
}

// A picture file is read into its cells as its bytes come, not held whole beside them:
// the largest BIN accepted (4 MiB, a million cells kept in two bytes each) grows the
// process by its cells and its buffers, where the file and the cells together were 8 MiB
// and more, and the cells alone 4 MB while each took a Cell's four bytes.
TEST(HostileFiles, APictureIsReadStraightIntoItsCells) {
  TempDirectory dir;
  const std::string path = dir.write("large.bin", largestBin(7));
  const ChildResult result =
      loadTheLargestPictureInChild([&](RecordTable& table) { return loadArtFile(table, path); });
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.report, "");
#if !defined(__SANITIZE_ADDRESS__)
  const long cellsKb = static_cast<long>(kMaxImageCells * 2 / 1024);
  // The reader's buffers and the allocator's own share: about 1.7 to 2.0 MiB in the debug
  // build, up to 2.1 MiB seen under load; the file held whole beside the cells would be
  // 4 MiB more, cells of four bytes 1.9 MiB more.
  EXPECT_LT(result.peakGrowthKb, cellsKb + 3072);
#endif
}

// A large member is read into its load a block at a time as it is decompressed, never held
// whole: a zip's straight from the pack, a tar.gz's or a 7z's through a temporary file it is
// spilled into in one pass. The largest BIN as a member grows the process by its cells and
// the readers' buffers, as the file does, where the member held whole beside them was 4 MiB
// more. A 7z's LZMA decoder keeps what it decoded in its dictionary (8 MiB as libarchive
// writes it), which fills to the member's 4 MiB: that is libarchive's, not held by us.
TEST(HostileFiles, APictureInAPackIsReadStraightIntoItsCells) {
  const long cellsKb = static_cast<long>(kMaxImageCells * 2 / 1024);
  const long memberKb = static_cast<long>(kMostImageBytes / 1024);
  struct Case {
    PackKind kind;
    long boundKb;  // the growth seen in the debug build, and what holding the member whole took
  };
  // zip 4.9 to 5.0 MiB, tar.gz 5.3 MiB, 7z 9.2 MiB; held whole, 10.9 MiB for the zip.
  for (const Case c : {Case{PackKind::zip, cellsKb + 4096}, Case{PackKind::tarGz, cellsKb + 4096},
                       Case{PackKind::sevenZip, cellsKb + 4096 + memberKb}}) {
    SCOPED_TRACE(describe(c.kind));
    TempDirectory dir;
    const std::string pack =
        dir.write("large.pack",
                  buildPack(c.kind, {{"SMALL.ANS", "small\r\n"}, {"LARGE.BIN", largestBin(8)}}));
    std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
    ASSERT_EQ(entries.size(), 2u);
    // The pack listed and a member read before the child starts, as in a playlist.
    RecordTable small;
    loadEntry(small, entries[0]);
    // The pack's bytes, made and freed here, would otherwise stay resident for the child to
    // fill unseen.
    ::malloc_trim(0);
    const ChildResult result = loadTheLargestPictureInChild(
        [&](RecordTable& table) { return loadEntry(table, entries[1]); });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.report, "");
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(result.peakGrowthKb, c.boundKb);
#endif
  }
}

// The canvas of art as tall as it keeps (10000 rows of 80 columns) holds the rows above its
// screen in two bytes a cell, and hands their memory back to the system when they are
// dropped for the next load, which would otherwise come on top of it.
TEST(HostileFiles, ATallCanvasTakesTwoBytesACellAndGivesThemBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator keeps its own books and its own memory";
#endif
  const ChildResult result = runInChild(
      []() -> std::string {
        const auto heapInUse = [] { return static_cast<long>(::mallinfo2().uordblks); };
        const auto residentKb = [] {
          return procField(kThisProcess, "status", "VmRSS").value_or(-1);
        };
        const long heapBefore = heapInUse();
        ScreenCells screen;
        Canvas canvas;
        ConsoleDevice device(screen, &canvas);
        // Blinking cells and bright colours both, in rows of their own.
        for (int row = 0; row < Canvas::kMaxRows; ++row)
          device.write(row % 2 == 0 ? "\x1b[0;5;31;44m" + std::string(80, '\xdb')
                                    : "\x1b[0;1;33;104m" + std::string(80, '\xb0'));
        if (canvas.rows() != Canvas::kMaxRows) return "not full";
        // 1.6 MB in two bytes a cell and the newest rows as they were drawn; 3.2 MB and
        // more at four bytes a cell.
        const long heapKb = (heapInUse() - heapBefore) / 1024;
        const long filledKb = residentKb();
        canvas.dropScrolledOff();
        const long givenBackKb = filledKb - residentKb();
        std::string report;
        if (heapKb > 2200) report += "the canvas takes " + std::to_string(heapKb) + " kB; ";
        if (givenBackKb < 1200) report += "only " + std::to_string(givenBackKb) + " kB given back";
        return report;
      },
      20s);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.report, "");
}

// A picture file larger than any picture is refused from its size: not a byte of it is read.
TEST(HostileFiles, APictureFileTooLargeIsRefusedUnread) {
  TempDirectory dir;
  const std::string path = dir.write("huge.bin", std::string(16, 'x'));
  ASSERT_EQ(::truncate(path.c_str(), 1L << 30), 0);
  RecordTable table;
  const long before = bytesRead();
  try {
    loadArtFile(table, path);
    ADD_FAILURE() << "a picture file of 1 GiB loaded";
  } catch (const LoadFailure& failure) {
    EXPECT_EQ(failure.cause, "larger than " + std::to_string(kMostImageBytes) + " bytes");
  }
  // The head and the tail where SAUCE would be are read, a few kilobytes.
  EXPECT_LT(bytesRead() - before, 64 * 1024);
}

TEST(HostileFiles, LongLinesAreCutAtTheCapAndKeepTheirRest) {
  TempDirectory dir;
  RecordTable table;
  loadArtFile(table, dir.write("lines.ans", linesOf(10000, 300)));
  ASSERT_EQ(table.count(), kMaxRecords);  // two records a line: the first 5000 lines
  EXPECT_EQ(table.record(1), std::string(255, 'a'));
  EXPECT_EQ(table.record(2), std::string(45, 'a') + "\r\n");
  EXPECT_EQ(table.record(kMaxRecords),
            std::string(45, static_cast<char>('a' + 4999 % 26)) + "\r\n");
}

// Files whose open or read would wait for ever: a named pipe nobody writes to, and one
// a writer holds open without writing (as a terminal or a stalled program would). The
// load must end, loaded or failed, within a few seconds; blocked, the viewer would
// retry through every signal and not even Ctrl+C could end it.
// A pipe whose writer is merely slow is a fair source of art (`meriskad <(unzip -p ...)`),
// so a load waits for it; the way out of one that never delivers is a signal, which the
// loader hands to its caller (ArtLoader.ASignalDuringAReadThatNeverEnds..., and the
// terminal-as-art test end to end). A pipe nobody writes to is refused at once.
TEST(HostileFiles, APipeNobodyWritesToIsRefusedAtOnce) {
  TempDirectory dir;
  const std::string fifo = (dir.path() / "pipe.ans").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ChildResult result = runInChild(
      [&]() -> std::string {
        RecordTable table = splitIntoRecords("kept\r\n");
        const auto start = std::chrono::steady_clock::now();
        try {
          loadArtFile(table, fifo);
          return "a pipe without a writer loaded";
        } catch (const LoadFailure&) {
        }
        if (std::chrono::steady_clock::now() - start > timeBound(1s))
          return "refused, but only after 1 s";
        if (table.text() != "kept\r\n") return "the earlier table changed";
        return {};
      },
      timeBound(3s));
  EXPECT_TRUE(result.finished) << "a pipe without a writer: the load still waits";
  EXPECT_EQ(result.report, "");
}

// Truncated or removed while it loads: whatever moment it happens, the load gives the
// file's bytes in order as far as it got, or fails; never other bytes, never a crash.
// One thing is the kernel's, not ours: a read racing the truncation can see pages past
// the cut already zeroed, so NULs are taken past the cut and nowhere before it.
TEST(HostileFiles, AFileCutOrRemovedWhileItLoads) {
  TempDirectory dir;
  const std::string content = linesOf(6000, 200);
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const bool remove = round % 2 == 1;
    const std::string path = dir.write("moving.ans", content);
    const auto delay = std::chrono::microseconds(rng() % 3000);
    const std::size_t cut = remove ? content.size() : rng() % content.size();
    std::thread meddler([&] {
      std::this_thread::sleep_for(delay);
      if (remove) {
        std::filesystem::remove(path);
      } else {
        std::filesystem::resize_file(path, cut);
      }
    });
    RecordTable table;
    bool loaded = true;
    try {
      loadArtFile(table, path);
    } catch (const LoadFailure&) {
      loaded = false;
    }
    meddler.join();
    if (!loaded) continue;
    ASSERT_LE(table.count(), kMaxRecords);
    const std::string_view text = table.text();
    ASSERT_LE(text.size(), content.size()) << "round " << round;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool zeroedByTheCut = i >= cut && text[i] == '\0';
      ASSERT_TRUE(text[i] == content[i] || zeroedByTheCut)
          << "round " << round << ", byte " << i << " of " << text.size() << ", cut at " << cut
          << ", got " << int(text[i]);
    }
    // An open file stays whole when its name is removed (6000 records: under the cap).
    if (remove) {
      ASSERT_EQ(text, content) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace meriskad::testing
