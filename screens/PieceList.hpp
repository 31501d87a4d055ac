#pragma once
// The list of a playlist's pieces: one row a piece with its name and what its SAUCE record
// says (title, author, group, date, format, size), the piece on screen marked, searched as
// it is typed, and Enter to view one. It is shown as a box over whatever was on screen, so
// leaving it shows that again exactly.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/ArtSummary.hpp"
#include "console/CellBox.hpp"
#include "console/KeyString.hpp"

namespace meriskad {

class Console;

struct ListedPiece {
  std::string name;  // raw bytes, drawn as code page 437 glyphs
  ArtSummary summary;
};

inline constexpr std::string_view kListKeysText = "[Enter] View  [Esc] Back  Type to search";
inline constexpr std::string_view kListDescriptionKey = "  [Tab] About";
inline constexpr std::string_view kNothingMatches = "Nothing matches";

// The list between two keys: what is selected, what is searched for, and how it is drawn
// on a terminal of a given size.
class PieceList {
 public:
  enum class Outcome { stay, view, close, description };

  // `current` is the piece on screen, selected at the start; `hasDescription` offers Tab.
  PieceList(const std::vector<ListedPiece>& pieces, std::size_t current, bool hasDescription);

  // The terminal's rows and columns the list is laid out for (at most 25 and 80): the
  // header, the rows of pieces, and row 25, which is the terminal's last row.
  void fitTo(int rows, int columns);
  // Acts on one key. view: Enter on a piece (selected()); close: Escape with nothing being
  // searched; description: Tab where there is one.
  Outcome take(const KeyString& key);

  // The piece selected, when any piece matches the search.
  [[nodiscard]] std::optional<std::size_t> selected() const;
  [[nodiscard]] const std::string& query() const { return query_; }
  // The pieces that match the search, in the playlist's order.
  [[nodiscard]] const std::vector<std::size_t>& matches() const { return matches_; }
  // The first of matches() on the list's first row.
  [[nodiscard]] std::size_t firstShown() const { return top_; }
  // The whole 80x25 screen: what fits the terminal from its top-left, and row 25.
  [[nodiscard]] CellBox box() const;

 private:
  [[nodiscard]] int pieceRows() const;
  void search(std::string query);
  void select(std::ptrdiff_t match);
  void moveBy(std::ptrdiff_t rows);

  const std::vector<ListedPiece>& pieces_;
  std::vector<std::string> searchText_;  // each piece's name and record texts, lower case
  std::size_t current_;
  bool hasDescription_;
  int rows_ = 25;
  int columns_ = 80;
  bool searching_ = false;
  std::string query_;
  std::vector<std::size_t> matches_;
  std::size_t selection_ = 0;  // into matches_
  std::size_t top_ = 0;        // into matches_
};

// Whether the key opens the list: F, f or F2.
[[nodiscard]] bool asksForList(const KeyString& key);

// Shows the list over the screen until a piece is chosen (its index) or the list is left
// (nothing); the screen is then shown as it was. `description` is the pack's own words
// drawn as art, shown on Tab.
[[nodiscard]] std::optional<std::size_t> showPieceList(
    Console& console, const std::vector<ListedPiece>& pieces, std::size_t current,
    const std::optional<CellBox>& description = std::nullopt);

}  // namespace meriskad
