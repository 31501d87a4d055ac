#pragma once
// The 24 rows of the art's canvas that the end menu shows above its key help, and how
// the scrolling keys move them; of art wider than the screen, as many of its columns as
// the terminal has room for, 80 at least.

#include <string>

namespace meriskad {

class Canvas;

class CanvasWindow {
 public:
  static constexpr int kRows = 24;
  // The narrowest window: the screen's width, which a narrower terminal windows in turn.
  static constexpr int kColumns = 80;

  // Over the canvas as a finished replay left it: at first the screen itself, which starts at
  // the canvas row just below what scrolled off. The art's row 25, under the key help, only
  // counts when it holds something, so that scrolling can bring it into view. `shownColumns`
  // is how many of the canvas's columns the terminal shows at once.
  static CanvasWindow over(const Canvas& canvas, int shownColumns = kColumns);
  // A window over `rows` rows, `columns` wide, whose screen starts at canvas row `screenTop`.
  CanvasWindow(int rows, int screenTop, int columns = kColumns, int shownColumns = kColumns);

  int top() const { return top_; }
  int rows() const { return rows_; }
  int firstColumn() const { return left_; }
  int columns() const { return columns_; }
  int shownColumns() const { return shown_; }
  bool atBottom() const { return top_ == bottomTop(); }
  // At the bottom and the left edge: nothing of the art lies below or to the left.
  bool atBottomLeft() const { return atBottom() && left_ == 1; }
  // Where the replay left it: the screen's rows, from the left edge. Art that holds
  // something on its row 25, under the key help, has one row more below.
  bool atHome() const { return top_ == screenTop_ && left_ == 1; }
  // Showing the screen as the replay left it, and no more of the art than that.
  bool onScreen() const { return top_ == screenTop_ && left_ == 1 && shown_ == kColumns; }

  // By `count` rows, down when positive, and never past either end.
  void scrollBy(int count);
  void toTop() { top_ = 1; }
  void toBottom() { top_ = bottomTop(); }
  // By `count` columns, right when positive, and never past either edge.
  void panBy(int count);
  // Half the window's width: what Left and Right move it by.
  int panStep() const { return shown_ / 2; }
  // The terminal changed width: the window shows `shownColumns` columns from now on, its
  // left edge kept where it fits.
  void showColumns(int shownColumns);

  // "rows 1-24 of 142"; of wide art, "rows 1-24/142 cols 41-120/160". Brief, for a narrow
  // terminal: "1-24/142", "1-24/142 41-120/160".
  std::string positionText(bool brief = false) const;

 private:
  int bottomTop() const { return rows_ - kRows + 1; }

  int rows_;
  int screenTop_;
  int top_;
  int columns_;
  int shown_ = kColumns;
  int left_ = 1;
};

}  // namespace meriskad
