#pragma once
// The 24 rows of the art's canvas that the end menu shows above its key help, and how
// the scrolling keys move them.

#include <string>

namespace meriskad {

class Canvas;

class CanvasWindow {
 public:
  static constexpr int kRows = 24;

  // Over the canvas as a finished replay left it: at first the screen itself, which starts at
  // the canvas row just below what scrolled off. The art's row 25, under the key help, only
  // counts when it holds something, so that scrolling can bring it into view.
  static CanvasWindow over(const Canvas& canvas);
  // A window over `rows` rows whose screen starts at canvas row `screenTop`.
  CanvasWindow(int rows, int screenTop);

  int top() const { return top_; }
  int rows() const { return rows_; }
  bool atBottom() const { return top_ == bottomTop(); }
  // Showing the screen as the replay left it.
  bool onScreen() const { return top_ == screenTop_; }

  // By `count` rows, down when positive, and never past either end.
  void scrollBy(int count);
  void toTop() { top_ = 1; }
  void toBottom() { top_ = bottomTop(); }

  // "rows 1-24 of 142"
  std::string positionText() const;

 private:
  int bottomTop() const { return rows_ - kRows + 1; }

  int rows_;
  int screenTop_;
  int top_;
};

}  // namespace meriskad
