#pragma once
// The rows of the art's canvas that the end menu shows above its key help, as many as the
// terminal has above its last row (24 on a terminal of 25), and how the scrolling keys
// move them; of art wider than the terminal, as many of its columns as it has room for.

#include <string>

namespace meriskad {

class Canvas;

class CanvasWindow {
 public:
  // The rows and columns of the screen: the window of a terminal of 80x25.
  static constexpr int kRows = 24;
  static constexpr int kColumns = 80;

  // Over the canvas as a finished replay left it: at first the screen itself, which starts at
  // the canvas row just below what scrolled off. The art's row 25, under the key help, only
  // counts when it holds something, so that scrolling can bring it into view. `shownColumns`
  // and `shownRows` are how many of the canvas's columns and rows the terminal shows at once.
  static CanvasWindow over(const Canvas& canvas, int shownColumns = kColumns,
                           int shownRows = kRows);
  // A window over `rows` rows, `columns` wide, whose screen starts at canvas row `screenTop`.
  CanvasWindow(int rows, int screenTop, int columns = kColumns, int shownColumns = kColumns,
               int shownRows = kRows);

  int top() const { return top_; }
  int rows() const { return rows_; }
  int firstColumn() const { return left_; }
  int columns() const { return columns_; }
  int shownColumns() const { return shown_; }
  int shownRows() const { return shownRows_; }
  bool atBottom() const { return top_ == bottomTop(); }
  // At the bottom and the left edge: nothing of the art lies below or to the left.
  bool atBottomLeft() const { return atBottom() && left_ == 1; }
  // Where the replay left it: the screen's rows, from the left edge, ending where the screen
  // ends (a taller window shows rows that scrolled off above them, a shorter one the
  // screen's last rows). Art that holds something on its row 25, under the key help, has
  // one row more below.
  bool atHome() const { return top_ == homeTop() && left_ == 1; }
  // Showing the screen as the replay left it, and no more of the art than that.
  bool onScreen() const { return atHome() && shown_ == kColumns && shownRows_ == kRows; }

  // By `count` rows, down when positive, and never past either end.
  void scrollBy(int count);
  void toTop() { top_ = 1; }
  void toBottom() { top_ = bottomTop(); }
  // By `count` columns, right when positive, and never past either edge.
  void panBy(int count);
  // Half the window's width: what Left and Right move it by.
  int panStep() const { return std::max(shown_ / 2, 1); }
  // The terminal changed size: the window shows `shownColumns` columns and `shownRows` rows
  // from now on, at home if it was, else its top-left kept where it fits.
  void showColumns(int shownColumns) { fitTo(shownColumns, shownRows_); }
  void fitTo(int shownColumns, int shownRows);

  // "rows 1-24 of 142"; of art wider than the window, "rows 1-24/142 cols 41-120/160".
  // Brief, for a narrow terminal: "1-24/142", "1-24/142 41-120/160".
  std::string positionText(bool brief = false) const;

 private:
  int bottomTop() const { return std::max(rows_ - shownRows_ + 1, 1); }
  int homeTop() const;

  int rows_;
  int screenTop_;
  int top_;
  int columns_;
  int shown_ = kColumns;
  int shownRows_ = kRows;
  int left_ = 1;
};

}  // namespace meriskad
