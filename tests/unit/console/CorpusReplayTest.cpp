// Real art from the shared corpus through the console device: every file must
// leave a valid screen, written whole or byte by byte, in time linear in its
// size; a few files must draw exactly the screens kept as golden files.

#include <time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/ConsoleDevice.hpp"
#include "tests/unit/console/CellPrinters.hpp"
#include "tests/unit/console/ScreenSnapshot.hpp"

namespace meriskad {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = MERISKAD_CORPUS_DIR;
const fs::path kScreens = fs::path(MERISKAD_SOURCE_DIR) / "tests" / "fixtures" / "screens";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The art as the loader hands it over: everything before the first Ctrl-Z,
// so a SAUCE record after it is never drawn.
std::string artOf(const fs::path& path) {
  std::string bytes = readFile(path);
  const auto end = bytes.find('\x1a');
  if (end != std::string::npos) bytes.resize(end);
  return bytes;
}

// The top-level .ans files and everything under reference/, the renderings
// and cell grids included: their bytes are as good a test of robustness.
std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && extension == ".ans") files.push_back(entry.path());
  }
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus / "reference")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

#define SKIP_WITHOUT_CORPUS() \
  if (!fs::is_directory(kCorpus / "reference")) GTEST_SKIP() << "no corpus at " << kCorpus

::testing::AssertionResult screenIsValid(const ScreenCells& cells, Position cursor) {
  if (cursor.row < 1 || cursor.row > kScreenRows || cursor.column < 1 ||
      cursor.column > kScreenColumns) {
    return ::testing::AssertionFailure() << "cursor at " << cursor.row << "," << cursor.column;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = cells.at(row, column);
      if (cell.foreground > 15 || cell.background > 7) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << column << " is " << int{cell.foreground} << " on "
               << int{cell.background};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(CorpusReplay, EveryFileWrittenWholeLeavesAValidScreen) {
  SKIP_WITHOUT_CORPUS();
  const auto files = corpusFiles();
  ASSERT_GE(files.size(), 30U);
  for (const fs::path& file : files) {
    ScreenCells cells;
    ConsoleDevice device(cells);
    device.write(readFile(file));  // SAUCE and all
    EXPECT_TRUE(screenIsValid(cells, device.cursor())) << file.filename();
  }
}

// As the replay sends art: one byte per write, the cursor checked after each.
TEST(CorpusReplay, EveryFileWrittenByteByByteDrawsWhatItDrawsWhole) {
  SKIP_WITHOUT_CORPUS();
  for (const fs::path& file : corpusFiles()) {
    const std::string bytes = readFile(file);
    ScreenCells wholeCells;
    ConsoleDevice whole(wholeCells);
    whole.write(bytes);

    ScreenCells cells;
    ConsoleDevice device(cells);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      device.write(std::string_view(bytes).substr(i, 1));
      const Position p = device.cursor();
      ASSERT_TRUE(p.row >= 1 && p.row <= kScreenRows && p.column >= 1 && p.column <= kScreenColumns)
          << file.filename() << " byte " << i;
    }
    EXPECT_TRUE(cells == wholeCells) << file.filename();
    EXPECT_EQ(device.cursor(), whole.cursor()) << file.filename();
  }
}

// The canvas mirrors every operation of the device on its screen rows, so its bottom 25
// rows are the device's screen whatever the art does.
TEST(CorpusReplay, TheCanvasEndsInTheScreenTheDeviceDrew) {
  SKIP_WITHOUT_CORPUS();
  for (const fs::path& file : corpusFiles()) {
    ScreenCells cells;
    Canvas canvas;
    ConsoleDevice device(cells, &canvas);
    device.write(artOf(file));
    for (int row = 1; row <= kScreenRows; ++row) {
      ASSERT_TRUE(
          std::equal(cells.row(row).begin(), cells.row(row).end(), canvas.screenRow(row).begin()))
          << file.filename() << " row " << row;
    }
  }
}

// The processor time this thread has had: unlike the wall clock, it does not count the
// moments a busy machine gives to other processes.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsToReplay(const std::string& bytes) {
  ScreenCells cells;
  ConsoleDevice device(cells);
  const double start = threadSeconds();
  for (std::size_t i = 0; i < bytes.size(); ++i)
    device.write(std::string_view(bytes).substr(i, 1));
  return threadSeconds() - start;
}

TEST(CorpusReplay, TimeGrowsLinearlyWithTheArt) {
  SKIP_WITHOUT_CORPUS();
  // A quarter of a megabyte of real art keeps the test quick under the sanitizers.
  constexpr std::size_t kSampleBytes = 256 * 1024;
  std::string once;
  for (const fs::path& file : corpusFiles())
    once += readFile(file);
  ASSERT_GE(once.size(), kSampleBytes);
  once.resize(kSampleBytes);
  std::string fourTimes;
  for (int i = 0; i < 4; ++i)
    fourTimes += once;
  // The best of a few interleaved runs, so what load elsewhere does to the caches hits
  // both alike.
  double single = 1e9;
  double quadruple = 1e9;
  for (int attempt = 0; attempt < 3; ++attempt) {
    single = std::min(single, secondsToReplay(once));
    quadruple = std::min(quadruple, secondsToReplay(fourTimes));
  }
  // Four copies take four times as long; twice that leaves room for a busy machine.
  EXPECT_LT(quadruple, 8 * single)
      << once.size() << " bytes: " << single << " s, x4: " << quadruple << " s";
}

// Final screens checked against independent renderings (the PNGs and the
// ansilove cell grid under reference/) and by eye, kept as they must stay.
// MERISKAD_UPDATE_SCREENS=1 rewrites them from the current code.
struct GoldenScreen {
  const char* art;  // relative to the corpus
  const char* screen;
};

constexpr GoldenScreen kGoldenScreens[] = {
    {"reference/image-textmode/US-CIA.LGO", "us-cia.txt"},
    {"reference/image-textmode/LD-AF1.ANS", "ld-af1.txt"},
    {"reference/image-textmode/RA-ROUTE.ANS", "ra-route.txt"},
    {"reference/ansilove/bs-alove.ans", "bs-alove.txt"},
    {"xmasz.ans", "xmasz.txt"},
};

TEST(CorpusReplay, GoldenScreens) {
  SKIP_WITHOUT_CORPUS();
  const bool update = std::getenv("MERISKAD_UPDATE_SCREENS") != nullptr;
  for (const GoldenScreen& golden : kGoldenScreens) {
    const std::string art = artOf(kCorpus / golden.art);
    ScreenCells cells;
    ConsoleDevice device(cells);
    for (std::size_t i = 0; i < art.size(); ++i)
      device.write(std::string_view(art).substr(i, 1));
    const std::string actual = screenSnapshot(cells, device.cursor());
    const fs::path screenFile = kScreens / golden.screen;
    if (update) {
      std::ofstream(screenFile, std::ios::binary) << actual;
      continue;
    }
    EXPECT_EQ(actual, readFile(screenFile)) << golden.art << " against " << screenFile;
  }
}

// ansilove's cell grid of the same art: 59 rows of (glyph, PC attribute) pairs.
// While the art still fits, our rows 1-24 are its rows 1-24; at the end, after
// the scrolling, our rows 1-24 are its last 24 (the final CR LF leaves row 25 blank).
TEST(CorpusReplay, DrawsWhatAnsiloveDrawsForTheSameArt) {
  SKIP_WITHOUT_CORPUS();
  const std::string art = artOf(kCorpus / "reference/ansilove/bs-alove.ans");
  const std::string grid = readFile(kCorpus / "reference/ansilove/bs-alove.bin");
  constexpr int kGridRows = 59;
  ASSERT_EQ(grid.size(), static_cast<std::size_t>(kGridRows * kScreenColumns * 2));
  const auto expectRowsMatch = [&](const ScreenCells& cells, int firstGridRow, const char* when) {
    for (int row = 1; row <= 24; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const auto at =
            static_cast<std::size_t>(((firstGridRow + row - 2) * kScreenColumns + column - 1) * 2);
        const auto glyph = static_cast<std::uint8_t>(grid[at]);
        const auto attribute = static_cast<std::uint8_t>(grid[at + 1]);
        const Cell& cell = cells.at(row, column);
        // ansilove stores NUL as a space; both are drawn blank.
        const std::uint8_t ourGlyph = cell.glyph == 0 ? ' ' : cell.glyph;
        const int ourAttribute = cell.foreground | cell.background << 4 | (cell.blink ? 0x80 : 0);
        ASSERT_EQ(ourGlyph, glyph) << when << " row " << row << " column " << column;
        ASSERT_EQ(ourAttribute, attribute) << when << " row " << row << " column " << column;
      }
    }
  };
  ScreenCells cells;
  ConsoleDevice device(cells);
  bool comparedWhileItFits = false;
  for (std::size_t i = 0; i < art.size(); ++i) {
    device.write(std::string_view(art).substr(i, 1));
    if (!comparedWhileItFits && device.cursor().row == kScreenRows) {
      expectRowsMatch(cells, 1, "before scrolling");
      comparedWhileItFits = true;
    }
  }
  EXPECT_TRUE(comparedWhileItFits);
  expectRowsMatch(cells, kGridRows - 23, "at the end");
  EXPECT_EQ(device.cursor(), (Position{25, 1}));
}

}  // namespace
}  // namespace meriskad
