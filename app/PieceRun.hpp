#pragma once
// The exports of a collection, piece by piece on several threads: each piece's messages
// reach standard error whole once it is done, a piece whose outputs are newer than its art
// can be left as it is, a bar on a terminal shows how far the run is, and a line at the
// end sums it up.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/Time.hpp"

namespace meriskad {

enum class PieceResult { written, upToDate, failed };

struct PieceTally {
  std::size_t written = 0;
  std::size_t upToDate = 0;
  std::size_t failed = 0;
};

// What one piece's export does: its messages go to `messages`. Must not throw.
using PieceExport = std::function<PieceResult(std::size_t piece, std::ostream& messages)>;

// Exports pieces 0 to count - 1 on `workers` threads. With `progress`, `errors` is a
// terminal and gets a bar, redrawn as pieces end and cleared at the end.
PieceTally runPieces(std::size_t count, int workers, const PieceExport& exportPiece,
                     std::ostream& errors, bool progress);

// "6 pieces: 4 written, 1 up to date, 1 failed (0.12 s)".
[[nodiscard]] std::string tallyLine(const PieceTally& tally, Seconds elapsed);

// Every one of `outputs` exists and was written after `input` was last changed.
[[nodiscard]] bool outputsUpToDate(const std::filesystem::path& input,
                                   const std::vector<std::string>& outputs);

}  // namespace meriskad
