#pragma once
// The TextScreen: text written straight into the screen cells at a cursor and in
// colours of its own, independent of the console device's cursor and pen. It
// carries every message, prompt and key-help line.

#include <optional>
#include <string_view>

#include "console/ScreenCells.hpp"

namespace meriskad {

class TextScreen {
 public:
  explicit TextScreen(ScreenCells& cells, Position start = {}) : cells_(cells), cursor_(start) {}
  // Writes into the cells it was given: a copy would write into the same ones.
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  void moveCursor(Position p) { cursor_ = p; }
  // Foreground 0-31 (16-31: blink on), background 0-15 (8-15 fold onto 0-7), border 0-15.
  // Returns false, changing nothing, when a value is out of range.
  bool setColour(std::optional<int> foreground, std::optional<int> background,
                 std::optional<int> border);
  void writeText(std::string_view text);
  void newLine();
  void clearScreen();
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // Writes one cell at the cursor and moves right, wrapping like newLine: the line editor's echo.
  void putCharacter(std::uint8_t glyph);
  // One cell left, from column 1 to column 80 of the row above (never above row 1).
  void cursorLeft();

  Position cursor() const { return cursor_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return border_; }
  bool blink() const { return blink_; }
  bool cursorVisible() const { return cursorVisible_; }

 private:
  Cell blank() const;

  ScreenCells& cells_;
  Position cursor_;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  bool blink_ = false;
  bool cursorVisible_ = false;
};

}  // namespace meriskad
