#pragma once
// The 24 rows of the art's canvas that the end menu shows above its key help, and how
// the scrolling keys move them; of art wider than the screen, 80 of its columns.

#include <string>

namespace meriskad {

class Canvas;

class CanvasWindow {
 public:
  static constexpr int kRows = 24;
  static constexpr int kColumns = 80;

  // Over the canvas as a finished replay left it: at first the screen itself, which starts at
  // the canvas row just below what scrolled off. The art's row 25, under the key help, only
  // counts when it holds something, so that scrolling can bring it into view.
  static CanvasWindow over(const Canvas& canvas);
  // A window over `rows` rows, `columns` wide, whose screen starts at canvas row `screenTop`.
  CanvasWindow(int rows, int screenTop, int columns = kColumns);

  int top() const { return top_; }
  int rows() const { return rows_; }
  int firstColumn() const { return left_; }
  int columns() const { return columns_; }
  bool atBottom() const { return top_ == bottomTop(); }
  // At the bottom and the left edge: nothing of the art lies below or to the left.
  bool atBottomLeft() const { return atBottom() && left_ == 1; }
  // Showing the screen as the replay left it.
  bool onScreen() const { return top_ == screenTop_ && left_ == 1; }

  // By `count` rows, down when positive, and never past either end.
  void scrollBy(int count);
  void toTop() { top_ = 1; }
  void toBottom() { top_ = bottomTop(); }
  // By `count` columns, right when positive, and never past either edge.
  void panBy(int count);

  // "rows 1-24 of 142"; of wide art, "rows 1-24/142 cols 41-120/160".
  std::string positionText() const;

 private:
  int bottomTop() const { return rows_ - kRows + 1; }

  int rows_;
  int screenTop_;
  int top_;
  int columns_;
  int left_ = 1;
};

}  // namespace meriskad
