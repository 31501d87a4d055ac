/*
 * Runs a collection's exports over the job pool and turns their ends into messages, counts and a
 * progress bar. Each worker leaves its piece's result and text in slots of its own; the finishing
 * callback, called for one piece at a time, reads them and updates the tally and the error stream,
 * so neither needs a lock here. Two helpers word the final sum and compare file times.
 */
#include "app/PieceRun.hpp"

#include <cstdio>
#include <sstream>

#include "app/JobPool.hpp"
#include "app/ProgressLine.hpp"

namespace meriskad {
namespace {

// The bar is drawn again at most this often, and always at the end.
constexpr Seconds kRedrawEvery{0.1};

// The bar over the cursor's row, from its first column; what comes after it covers it.
constexpr const char* kToLineStart = "\r\x1b[K";

}  // namespace

PieceTally runPieces(std::size_t count, int workers, const PieceExport& exportPiece,
                     std::ostream& errors, bool progress) {
  // Sized before a thread starts and never resized, so workers can write different elements
  // without a lock.
  std::vector<PieceResult> results(count, PieceResult::failed);
  std::vector<std::string> messages(count);
  PieceTally tally;
  std::size_t done = 0;
  const TimePoint start = SteadyClock::now();
  TimePoint drawn{};
  runJobs(
      count, workers,
      [&](std::size_t piece) {
        std::ostringstream said;
        results[piece] = exportPiece(piece, said);
        messages[piece] = said.str();
      },
      [&](std::size_t piece) {
        ++done;
        switch (results[piece]) {
          case PieceResult::written:
            ++tally.written;
            break;
          case PieceResult::upToDate:
            ++tally.upToDate;
            break;
          case PieceResult::failed:
            ++tally.failed;
            break;
        }
        const TimePoint now = SteadyClock::now();
        const bool redraw = progress && (now - drawn >= kRedrawEvery || done == count);
        // A message needs the bar wiped before it and drawn again after it, even when less than
        // 0.1 s has passed; a piece without one waits for the next redraw that is due.
        if (progress && (redraw || !messages[piece].empty())) errors << kToLineStart;
        errors << messages[piece];
        if (redraw) drawn = now;
        if (progress && (redraw || !messages[piece].empty()))
          errors << progressLine(done, count, Seconds(now - start)) << std::flush;
      });
  if (progress) errors << kToLineStart;
  errors.flush();
  return tally;
}

// Zero counts are left out, except for written: one piece written in 0.5 s gives "1 piece: 1
// written (0.50 s)".
std::string tallyLine(const PieceTally& tally, Seconds elapsed) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", elapsed.count());
  const std::size_t pieces = tally.written + tally.upToDate + tally.failed;
  std::string line = std::to_string(pieces) + (pieces == 1 ? " piece: " : " pieces: ") +
                     std::to_string(tally.written) + " written";
  if (tally.upToDate > 0) line += ", " + std::to_string(tally.upToDate) + " up to date";
  if (tally.failed > 0) line += ", " + std::to_string(tally.failed) + " failed";
  return line + " (" + seconds + " s)";
}

bool outputsUpToDate(const std::filesystem::path& input, const std::vector<std::string>& outputs) {
  std::error_code error;
  const auto changed = std::filesystem::last_write_time(input, error);
  if (error || outputs.empty()) return false;
  for (const std::string& output : outputs) {
    const auto written = std::filesystem::last_write_time(output, error);
    // A missing output sets the error. Equal times count as out of date, since they cannot show
    // which file was written last.
    if (error || written <= changed) return false;
  }
  return true;
}

}  // namespace meriskad
