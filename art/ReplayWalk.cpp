#include "art/ReplayWalk.hpp"

#include <algorithm>

#include "console/ExtendedColours.hpp"

namespace meriskad {

Cell withBlinkRule(Cell cell, bool iceColours) {
  if (iceColours && cell.blink) {
    cell.background = static_cast<std::uint8_t>(cell.background | 8);
    cell.blink = false;
  } else if (!iceColours && cell.background >= 8 && cell.background < 16) {
    cell.background = static_cast<std::uint8_t>(cell.background & 7);
    cell.blink = true;
  }
  return cell;
}

bool statusBarRedrawDue(std::string_view record, std::size_t position) {
  return position >= 3 && record[position - 2] == 'J' && record[position - 3] == '2';
}

ReplayWalk::ReplayWalk(const RecordTable& table) : table_(&table) {
  skipWrittenRecords();
}

ReplayWalk::ReplayWalk(const RecordTable& table, const std::vector<Rgb>& extendedColours)
    : table_(&table), colours_(withExtendedColours(extendedColours)) {
  skipWrittenRecords();
}

ReplayWalk::ReplayWalk(const TextImage& picture, int shownColumns, bool iceColours)
    : picture_(&picture),
      colours_(picture.palette),
      shownColumns_(std::min(picture.width, shownColumns)),
      iceColours_(iceColours) {}

bool ReplayWalk::atEnd() const {
  if (picture_) return shownColumns_ <= 0 || row_ >= picture_->height;
  return record_ > table_->count();
}

void ReplayWalk::restart() {
  record_ = 1;
  written_ = 0;
  row_ = column_ = 0;
  if (table_) skipWrittenRecords();
}

// Records with nothing left in them (empty ones included) hold no character: the walk
// stands at the next one that does, or at the end.
void ReplayWalk::skipWrittenRecords() {
  while (record_ <= table_->count() && written_ == table_->record(record_).size()) {
    ++record_;
    written_ = 0;
  }
}

ReplayStep ReplayWalk::next() {
  return picture_ ? nextCell() : nextByte(false);
}

ReplayStep ReplayWalk::nextRun() {
  return picture_ ? nextCell() : nextByte(true);
}

ReplayStep ReplayWalk::nextByte(bool wholeRun) {
  if (record_ > table_->count()) return {};
  const std::string_view text = table_->text();
  const ArtRecord record = table_->record(record_);
  const std::size_t from = static_cast<std::size_t>(record.data() - text.data()) + written_;
  std::size_t upTo = from + 1;
  ++written_;
  bool due = statusBarRedrawDue(record, written_);
  skipWrittenRecords();
  // A run goes on through the following records until a "2J" in one of them is complete:
  // the redraw comes after the character that follows it.
  while (wholeRun && !due && record_ <= table_->count()) {
    const ArtRecord current = table_->record(record_);
    const std::size_t at = current.find("2J", written_ < 2 ? 0 : written_ - 2);
    const std::size_t end =
        at == ArtRecord::npos ? current.size() : std::min(at + 3, current.size());
    due = at != ArtRecord::npos && at + 3 <= current.size();
    upTo += end - written_;
    written_ = end;
    skipWrittenRecords();
  }
  return ReplayStep{text.substr(from, upTo - from), std::nullopt, due};
}

ReplayStep ReplayWalk::nextCell() {
  ReplayStep step;
  // The next row starts as a CR LF starts a line, scrolling the screen once it is full.
  if (column_ == 0 && row_ > 0) step.bytes = "\r\n";
  step.cell = withBlinkRule(picture_->at(row_, column_), iceColours_);
  if (++column_ == shownColumns_) {
    column_ = 0;
    ++row_;
  }
  return step;
}

ReplayWalk walkOf(const RecordTable& table, const ArtDetails& details, const DeviceModes& modes) {
  if (details.picture) return ReplayWalk(*details.picture, modes.columns, modes.iceColours());
  return ReplayWalk(table, details.extendedColours);
}

}  // namespace meriskad
