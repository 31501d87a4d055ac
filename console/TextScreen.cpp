#include "console/TextScreen.hpp"

namespace meriskad {

namespace {
// Row 25 never scrolls: text that runs off rows 24 and 25 scrolls rows 1 to 24.
constexpr int kLastScrollingRow = 24;
}  // namespace

bool TextScreen::setColour(std::optional<int> foreground, std::optional<int> background,
                           std::optional<int> border) {
  if (foreground && (*foreground < 0 || *foreground > 31)) return false;
  if (background && (*background < 0 || *background > 15)) return false;
  if (border && (*border < 0 || *border > 15)) return false;
  if (foreground) {
    blink_ = *foreground >= 16;
    foreground_ = *foreground % 16;
  }
  if (background) background_ = *background % 8;
  if (border) border_ = *border;
  return true;
}

Cell TextScreen::blank() const {
  return Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_),
              blink_};
}

void TextScreen::writeText(std::string_view text) {
  // A text that fits in the rest of the row is never split; a longer one starts on the next row.
  if (cursor_.column - 1 + static_cast<int>(text.size()) > kScreenColumns) newLine();
  for (char c : text)
    putCharacter(static_cast<std::uint8_t>(c));
}

void TextScreen::putCharacter(std::uint8_t glyph) {
  Cell cell = blank();
  cell.glyph = glyph;
  cells_.at(cursor_) = cell;
  if (++cursor_.column > kScreenColumns) newLine();
}

void TextScreen::newLine() {
  if (cursor_.row < kLastScrollingRow) {
    cursor_ = {cursor_.row + 1, 1};
    return;
  }
  cells_.scrollUp(1, kLastScrollingRow, blank());
  cursor_ = {kLastScrollingRow, 1};
}

void TextScreen::cursorLeft() {
  if (cursor_.column > 1) {
    --cursor_.column;
  } else if (cursor_.row > 1) {
    cursor_ = {cursor_.row - 1, kScreenColumns};
  }
}

void TextScreen::clearScreen() {
  cells_.fill(blank());
  cursor_ = {1, 1};
}

}  // namespace meriskad
