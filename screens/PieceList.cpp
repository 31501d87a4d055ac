/*
 * Shows the pieces as a full-screen table to move through and search, and gives back the index of
 * the one chosen. showPieceList runs the loop: fit to the window, draw, wait for a key, let take()
 * change the state, act on the outcome. matches_ holds indices of the pieces the query lets
 * through, while selection_ and top_ are positions in matches_; select() keeps both in range and
 * the selection in view. box() only reads this state and draws the table anew.
 */
#include "screens/PieceList.hpp"

#include <algorithm>
#include <array>

#include "console/Console.hpp"

namespace meriskad {

namespace {

enum class Column { name, title, author, group, date, format, size };

struct ColumnShape {
  Column column;
  std::string_view heading;
  int width;
};

// At 80 columns all of them fit; a narrower terminal drops them from the right, and the
// name takes whatever room is left over.
constexpr std::array<ColumnShape, 7> kColumns = {{
    {Column::name, "Name", 12},
    {Column::title, "Title", 15},
    {Column::author, "Author", 11},
    {Column::group, "Group", 11},
    {Column::date, "Date", 10},
    {Column::format, "Format", 6},
    {Column::size, "Size", 7},
}};
// The mark of the piece on screen and a blank before the name.
constexpr int kMarkColumns = 2;
constexpr std::uint8_t kCurrentMark = 0x10;  // ►

constexpr Cell kBody{' ', 7, 1, false};
constexpr Cell kHeading{' ', 14, 1, false};
constexpr Cell kSelected{' ', 0, 3, false};
constexpr Cell kKeyLine{' ', 1, 3, false};
constexpr int kWheelRows = 3;

struct PlacedColumn {
  Column column;
  std::string_view heading;
  int start;  // the screen column it starts in
  int width;
};

// Places what fits in `columns`, with a blank between neighbours. At 80 the widths add up to
// exactly 80 and the name keeps its 12; at 60 the date no longer fits, so it and what follows it
// go, and the 6 columns left over widen the name to 18.
std::vector<PlacedColumn> layout(int columns) {
  std::vector<PlacedColumn> placed;
  int used = kMarkColumns + kColumns[0].width;
  for (std::size_t i = 1; i < kColumns.size() && used + 1 + kColumns[i].width <= columns; ++i)
    used += 1 + kColumns[i].width;
  const int nameWidth = std::max(1, kColumns[0].width + columns - used);
  int start = kMarkColumns + 1;
  for (const ColumnShape& shape : kColumns) {
    const int width = shape.column == Column::name ? nameWidth : shape.width;
    if (start + width - 1 > columns) break;
    placed.push_back({shape.column, shape.heading, start, width});
    start += width + 1;
  }
  return placed;
}

std::string twoDigits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string columnText(const ListedPiece& piece, Column column) {
  const std::optional<SauceRecord>& sauce = piece.summary.sauce;
  switch (column) {
    case Column::name:
      return piece.name;
    case Column::format:
      return std::string(shortFormatName(piece.summary.format));
    case Column::title:
      return sauce ? sauce->title : "";
    case Column::author:
      return sauce ? sauce->author : "";
    case Column::group:
      return sauce ? sauce->group : "";
    case Column::date:
      if (!sauce || !sauce->date) return "";
      return std::to_string(sauce->date->year) + "-" + twoDigits(sauce->date->month) + "-" +
             twoDigits(sauce->date->day);
    case Column::size:
      break;
  }
  // Either side may be unknown: a width of 80 alone reads `80x?`.
  const std::optional<int> width = sauce ? sauce->width() : std::nullopt;
  const std::optional<int> height = sauce ? sauce->height() : std::nullopt;
  if (!width && !height) return "";
  const auto number = [](const std::optional<int>& n) { return n ? std::to_string(*n) : "?"; };
  return number(width) + "x" + number(height);
}

// Letters A to Z only, so bytes above 127 are compared as they are.
char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), lowered);
  return text;
}

// Bytes as their glyphs, from `column` on, at most `width` of them.
void putText(CellBox& box, int row, int column, int width, std::string_view text, Cell colours) {
  // The text is cut to `width`, and a negative width writes nothing. The row's edge is not checked
  // here, so text that passed it would run on into the next row.
  const auto shown = std::min(text.size(), static_cast<std::size_t>(std::max(width, 0)));
  for (std::size_t i = 0; i < shown; ++i) {
    Cell cell = colours;
    cell.glyph = static_cast<std::uint8_t>(text[i]);
    box.cells[static_cast<std::size_t>((row - 1) * box.columns + column - 1) + i] = cell;
  }
}

void fillRow(CellBox& box, int row, int columns, Cell colours) {
  putText(box, row, 1, columns, std::string(static_cast<std::size_t>(columns), ' '), colours);
}

// A printable ASCII key that searches; `/` only once something is typed, since on its own
// it starts the search.
bool searchesFor(const KeyString& key, bool searching) {
  const char c = key.character();
  if (c < ' ' || c > '~') return false;
  return searching || (c != ' ' && c != '/');
}

}  // namespace

PieceList::PieceList(const std::vector<ListedPiece>& pieces, std::size_t current,
                     bool hasDescription)
    : pieces_(pieces), current_(current), hasDescription_(hasDescription) {
  // One text for each piece, at the same index, ready before the first search reads it. The line
  // ends keep a query from matching across two fields: no key that searches can bring one in, so
  // `bc` does not find a name ending in `b` beside a title starting with `c`.
  for (const ListedPiece& piece : pieces_)
    searchText_.push_back(lowerCase(piece.name + '\n' + columnText(piece, Column::title) + '\n' +
                                    columnText(piece, Column::author) + '\n' +
                                    columnText(piece, Column::group)));
  // An empty query is found in every text, so matches_ starts as the full list; `current` is then
  // looked up, and the first piece stays selected if it is not there.
  search("");
  const auto at = std::find(matches_.begin(), matches_.end(), current);
  if (at != matches_.end()) select(at - matches_.begin());
}

// Three rows at least leave one for a piece between the header and the key line. Selecting the
// same match again moves top_ to suit the new height.
void PieceList::fitTo(int rows, int columns) {
  rows_ = std::clamp(rows, 3, kScreenRows);
  columns_ = std::clamp(columns, 1, kScreenColumns);
  select(static_cast<std::ptrdiff_t>(selection_));
}

int PieceList::pieceRows() const {
  return rows_ - 2;  // the header above, row 25 below
}

std::optional<std::size_t> PieceList::selected() const {
  if (matches_.empty()) return std::nullopt;
  return matches_[selection_];
}

void PieceList::search(std::string query) {
  // Noted before matches_ is rebuilt, as an index into the pieces, because positions in matches_
  // change with the query.
  const std::optional<std::size_t> before = matches_.empty() ? std::nullopt : selected();
  query_ = std::move(query);
  const std::string wanted = lowerCase(query_);
  matches_.clear();
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    if (searchText_[i].find(wanted) != std::string::npos) matches_.push_back(i);
  // The piece selected stays selected while it matches; otherwise the first match is.
  std::ptrdiff_t keep = 0;
  if (before) {
    const auto at = std::find(matches_.begin(), matches_.end(), *before);
    if (at != matches_.end()) keep = at - matches_.begin();
  }
  top_ = 0;
  select(keep);
}

void PieceList::select(std::ptrdiff_t match) {
  if (matches_.empty()) {
    selection_ = top_ = 0;
    return;
  }
  const auto last = static_cast<std::ptrdiff_t>(matches_.size()) - 1;
  // Callers may pass a position off either end, as End does; it stops at the first or last match.
  selection_ = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(match, 0, last));
  const auto shown = static_cast<std::size_t>(pieceRows());
  if (selection_ < top_) top_ = selection_;
  // With 23 rows, going from the top to match 30 gives 30 + 1 - 23 = 8, so that match stands on
  // the last row.
  if (selection_ >= top_ + shown) top_ = selection_ + 1 - shown;
  // No blank rows below the last piece while there are pieces above the first shown.
  top_ = std::min(top_, matches_.size() > shown ? matches_.size() - shown : 0);
}

void PieceList::moveBy(std::ptrdiff_t rows) {
  select(static_cast<std::ptrdiff_t>(selection_) + rows);
}

// The order of the tests matters: `/` opens a search while none is on, and reaches searchesFor as
// an ordinary character once one is.
PieceList::Outcome PieceList::take(const KeyString& key) {
  const std::ptrdiff_t page = pieceRows();
  if (key == keys::kEnter) return selected() ? Outcome::view : Outcome::stay;
  if (key == keys::kEscape) {
    // An Escape during a search drops it and brings back the full list; only one with no search on
    // closes the list.
    if (!searching_ && query_.empty()) return Outcome::close;
    searching_ = false;
    search("");
  } else if (key == keys::kTab) {
    if (hasDescription_) return Outcome::description;
  } else if (key == keys::kBackspace) {
    if (!query_.empty()) search(query_.substr(0, query_.size() - 1));
  } else if (key == KeyString('/') && !searching_) {
    searching_ = true;
  } else if (searchesFor(key, searching_)) {
    searching_ = true;
    search(query_ + key.character());
  } else if (key == keys::kUpArrow) {
    moveBy(-1);
  } else if (key == keys::kDownArrow) {
    moveBy(1);
  } else if (key == keys::kPageUp) {
    moveBy(-page);
  } else if (key == keys::kPageDown) {
    moveBy(page);
  } else if (key == keys::kHome) {
    select(0);
  } else if (key == keys::kEnd) {
    select(static_cast<std::ptrdiff_t>(matches_.size()));
  } else if (key == keys::kWheelUp) {
    moveBy(-kWheelRows);
  } else if (key == keys::kWheelDown) {
    moveBy(kWheelRows);
  }
  return Outcome::stay;
}

CellBox PieceList::box() const {
  // The box has the full screen's size whatever the window; for a narrower one only the first
  // columns_ columns are laid out.
  CellBox box{{1, 1},
              kScreenColumns,
              std::vector<Cell>(static_cast<std::size_t>(kScreenColumns * kScreenRows), kBody)};
  const std::vector<PlacedColumn> columns = layout(columns_);
  for (const PlacedColumn& column : columns)
    putText(box, 1, column.start, column.width, column.heading, kHeading);
  for (int row = 0; row < pieceRows() && top_ + static_cast<std::size_t>(row) < matches_.size();
       ++row) {
    const std::size_t match = top_ + static_cast<std::size_t>(row);
    const ListedPiece& piece = pieces_[matches_[match]];
    const Cell colours = match == selection_ ? kSelected : kBody;
    fillRow(box, row + 2, columns_, colours);
    // current_ counts in the pieces and selection_ in the matches, hence the two comparisons. The
    // mark goes in after fillRow, which would blank it.
    if (matches_[match] == current_) {
      Cell mark = colours;
      mark.glyph = kCurrentMark;
      mark.foreground = match == selection_ ? 0 : 14;
      box.cells[static_cast<std::size_t>((row + 1) * kScreenColumns)] = mark;
    }
    for (const PlacedColumn& column : columns)
      putText(box, row + 2, column.start, column.width, columnText(piece, column.column), colours);
  }
  if (matches_.empty()) putText(box, 2, kMarkColumns + 1, columns_, kNothingMatches, kBody);

  fillRow(box, kScreenRows, columns_, kKeyLine);
  // `3 of 40 ` during a search, `5/40 ` otherwise, the position counted from 1.
  const std::string count =
      searching_ || !query_.empty()
          ? std::to_string(matches_.size()) + " of " + std::to_string(pieces_.size()) + " "
          : std::to_string(matches_.empty() ? 0 : selection_ + 1) + "/" +
                std::to_string(pieces_.size()) + " ";
  // At 80 columns `5/40 ` starts in column 76; the keys then get 73 columns from column 2, which
  // leaves column 75 blank before the count.
  const int countStart = std::max(1, columns_ - static_cast<int>(count.size()) + 1);
  const std::string keys =
      searching_ || !query_.empty()
          ? "Search: " + query_ + "_"
          : std::string(kListKeysText) + std::string(hasDescription_ ? kListDescriptionKey : "");
  putText(box, kScreenRows, 2, countStart - 3, keys, kKeyLine);
  putText(box, kScreenRows, countStart, columns_ - countStart + 1, count, kKeyLine);
  // A smaller terminal's window stays on the list's top-left, whatever was in sight before.
  box.keepInSight = Position{1, 1};
  return box;
}

// F2 opens it too: its scan code is the one after F1's.
bool asksForList(const KeyString& key) {
  return key == KeyString('F') || key == KeyString('f') ||
         key == KeyString::extended(scanCodes::kF1 + 1);
}

namespace {

// The pack's own words over the list until a key is struck, row 25 saying so.
void showDescriptionUntilKey(Console& console, const CellBox& description, int columns) {
  CellBox box{{1, 1},
              kScreenColumns,
              std::vector<Cell>(static_cast<std::size_t>(kScreenColumns * kScreenRows), Cell{})};
  // Clipped to leave row 25 for the key line. The two boxes may differ in width, so each cell is
  // indexed by its own box's columns.
  for (int row = 1; row <= std::min(description.rows(), kScreenRows - 1); ++row) {
    for (int column = 1; column <= std::min(description.columns, kScreenColumns); ++column)
      box.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)] =
          description.cells[static_cast<std::size_t>((row - 1) * description.columns + column - 1)];
  }
  fillRow(box, kScreenRows, columns, kKeyLine);
  putText(box, kScreenRows, 2, columns - 2, "Any key: back to the list", kKeyLine);
  box.keepInSight = Position{1, 1};
  console.showBox(std::move(box));
  static_cast<void>(console.waitForKey());
}

}  // namespace

std::optional<std::size_t> showPieceList(Console& console, const std::vector<ListedPiece>& pieces,
                                         std::size_t current,
                                         const std::optional<CellBox>& description) {
  PieceList list(pieces, current, description.has_value());
  const Console::WindowKeysOn windowKeys(console);
  for (;;) {
    // Fitted anew for each key, so a window that changed size is drawn at its present one.
    list.fitTo(console.view().rows(), console.view().columns());
    console.showBox(list.box());
    const KeyString key = console.waitForKey();
    switch (list.take(key)) {
      case PieceList::Outcome::stay:
        break;
      case PieceList::Outcome::description:
        // This outcome comes only when the list was told there is a description, so the optional
        // holds one.
        showDescriptionUntilKey(console, *description, console.view().columns());
        break;
      case PieceList::Outcome::view:
        console.hideBox();
        // An index into `pieces`, not into the matches. Enter gives this outcome only with a match
        // selected, so an empty result means the list was closed.
        return list.selected();
      case PieceList::Outcome::close:
        console.hideBox();
        return std::nullopt;
    }
  }
}

}  // namespace meriskad
