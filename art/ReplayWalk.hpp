#pragma once
// The one walk of the art that every replay takes, paced on a terminal or at once for an
// export: the bytes of its records for the console stream, or the cells of an image
// format's picture in reading order, one character at a time.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "art/ArtDetails.hpp"
#include "art/RecordTable.hpp"
#include "console/ColourTable.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/ScreenCells.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {

// What every pass sends the console device first, before a CR LF: the pen reset, the display
// erased.
inline constexpr std::string_view kReplayStart = "\x1b[0m\x1b[2J";

// One character of the walk, or a run of them: bytes for the console stream, then for a
// picture its cell at the stream's cursor.
struct ReplayStep {
  std::string_view bytes;
  std::optional<Cell> cell;
  // The art has just erased the screen with "2J": the status bar is drawn again over it.
  bool statusBarDue = false;
};

// Sends a step to anything with the console stream's two ways in: bytes and cells.
template <typename Stream>
void send(Stream& stream, const ReplayStep& step) {
  if (!step.bytes.empty()) stream.write(step.bytes);
  if (step.cell) stream.drawCell(*step.cell);
}

// A picture's cell as the console shows it: with iCE colours the blink bit brightens the
// background, without them a bright background is the blink bit over a dark one.
[[nodiscard]] Cell withBlinkRule(Cell cell, bool iceColours);

// The redraw rule: after writing position p (1-based) of a record, the two
// characters before it are "2" and "J".
[[nodiscard]] bool statusBarRedrawDue(std::string_view record, std::size_t position);

class ReplayWalk {
 public:
  // The records' bytes, one a character. The table must outlive the walk.
  explicit ReplayWalk(const RecordTable& table);
  // The same, its 256-colour and 24-bit SGRs drawn in `extendedColours` (the load's
  // ArtDetails::extendedColours), numbered from 16.
  ReplayWalk(const RecordTable& table, const std::vector<Rgb>& extendedColours);
  // The picture's cells row by row, the first `shownColumns` of each (the console may be
  // narrower than the picture), under the blink rule `iceColours` says. The picture must
  // outlive the walk.
  ReplayWalk(const TextImage& picture, int shownColumns, bool iceColours);

  // What a pass writes to the console stream after kReplayStart and its CR LF, before the
  // first character.
  [[nodiscard]] std::string_view preamble() const { return picture_ ? "\x1b[H" : ""; }
  // What the colour numbers of the art's cells stand for.
  [[nodiscard]] const ColourTable& colours() const { return colours_; }
  // A picture covers the screen from its top row; records may never reach row 1.
  [[nodiscard]] bool startsOnTopRow() const { return picture_ != nullptr; }

  [[nodiscard]] bool atEnd() const;
  // The next character.
  [[nodiscard]] ReplayStep next();
  // Every character up to the next status-bar redraw, or to the end, in as few steps as
  // there can be: a run of the records' bytes, or one cell of a picture.
  [[nodiscard]] ReplayStep nextRun();
  // Back to the first character, for a pass that starts over.
  void restart();

 private:
  ReplayStep nextByte(bool wholeRun);
  void skipWrittenRecords();
  ReplayStep nextCell();

  const RecordTable* table_ = nullptr;
  const TextImage* picture_ = nullptr;
  ColourTable colours_;
  int shownColumns_ = 0;
  bool iceColours_ = false;
  // Records: the record under way (from 1) and the bytes of it written; pictures: the next
  // cell's row and column.
  std::size_t record_ = 1, written_ = 0;
  int row_ = 0, column_ = 0;
};

// The walk of loaded art in the console's `modes`: its picture's cells when its format has
// one, its records (in the colours their 256-colour and 24-bit SGRs name) otherwise. The
// table and the details must outlive the walk.
[[nodiscard]] ReplayWalk walkOf(const RecordTable& table, const ArtDetails& details,
                                const DeviceModes& modes);

}  // namespace meriskad
