// The run over a collection's pieces: every piece once whatever the threads, the bar's
// line, and the line that sums the run up.

#include "app/PieceRun.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <vector>

#include "app/JobPool.hpp"
#include "app/ProgressLine.hpp"

namespace meriskad {
namespace {

TEST(JobPool, EveryPieceOnceAndEachEndOneAtATime) {
  for (const int workers : {1, 3, 64}) {
    SCOPED_TRACE(workers);
    std::vector<std::atomic<int>> runs(500);
    std::vector<std::size_t> ended;
    // Counts the end callbacks in progress. A second one entering before the first has left would
    // raise it to 2 and set the flag, which then stays set.
    std::atomic<int> inDone = 0;
    bool overlapped = false;
    runJobs(
        runs.size(), workers, [&](std::size_t piece) { ++runs[piece]; },
        [&](std::size_t piece) {
          overlapped = overlapped || ++inDone > 1;
          ended.push_back(piece);
          --inDone;
        });
    for (const auto& count : runs)
      EXPECT_EQ(count, 1);
    EXPECT_EQ(ended.size(), runs.size());
    EXPECT_FALSE(overlapped);
  }
  // With no pieces, neither callback may run, even though four workers are asked for.
  runJobs(
      0, 4, [](std::size_t) { FAIL(); }, [](std::size_t) { FAIL(); });
}

TEST(PieceRun, EachPiecesMessagesComeWholeAndAreCounted) {
  std::ostringstream errors;
  const PieceTally tally = runPieces(
      30, 8,
      [](std::size_t piece, std::ostream& messages) {
        // Pieces 3, 13 and 23 fail. All three are odd, so the 15 even pieces are written and 15 -
        // 3 = 12 are up to date.
        if (piece % 10 == 3) {
          // Written in two parts, so that messages from pieces running at the same time would show
          // up as broken lines if they were not kept apart.
          messages << "piece " << piece << " failed:"
                   << " one line\n";
          return PieceResult::failed;
        }
        return piece % 2 == 0 ? PieceResult::written : PieceResult::upToDate;
      },
      errors, false);
  EXPECT_EQ(tally.written, 15U);
  EXPECT_EQ(tally.upToDate, 12U);
  EXPECT_EQ(tally.failed, 3U);
  std::istringstream lines(errors.str());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_TRUE(line.ends_with("failed: one line")) << line;
  EXPECT_EQ(count, 3);
}

TEST(PieceRun, TheLinesItWrites) {
  using S = Seconds;
  // With nothing done there is no rate to work from, so speed and time left are omitted.
  EXPECT_EQ(progressLine(0, 31, S(0.5)), "[                    ]  0/31");
  // The bar has 20 places and rounds down: 12 * 20 / 31 is 7.7, so 7 marks. The 19 left at 24 a
  // second take 0.8 s, shown as 0:01.
  EXPECT_EQ(progressLine(12, 31, S(0.5)), "[#######             ]  12/31  24.0/s  0:01 left");
  // 999 pieces at 0.5 a second are 1998 s, or 33:18.
  EXPECT_EQ(progressLine(1, 1000, S(2)), "[                    ]  1/1000  0.5/s  33:18 left");
  EXPECT_EQ(progressLine(31, 31, S(2)), "[####################]  31/31  15.5/s  0:00 left");
  EXPECT_EQ(tallyLine({4, 1, 1}, S(0.123)), "6 pieces: 4 written, 1 up to date, 1 failed (0.12 s)");
  // Zero counts of up to date and failed are dropped, while written stays even at zero, as the
  // next case shows.
  EXPECT_EQ(tallyLine({1, 0, 0}, S(2)), "1 piece: 1 written (2.00 s)");
  EXPECT_EQ(tallyLine({0, 0, 2}, S(0)), "2 pieces: 0 written, 2 failed (0.00 s)");
}

}  // namespace
}  // namespace meriskad
