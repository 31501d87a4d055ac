#pragma once
// An independent terminal emulator (libvterm) for tests: feed it the bytes the
// program writes, then read back what a person would see. Rows and columns
// count from 1, as everywhere in the program.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/ScreenCells.hpp"
#include "console/VgaPalette.hpp"

namespace meriskad::test {

// A cell colour as the terminal holds it: its default, a palette index, or 24-bit.
struct TermColour {
  enum class Kind { terminalDefault, indexed, rgb };
  Kind kind = Kind::terminalDefault;
  int index = 0;  // for Kind::indexed: the terminal's palette index (ANSI order)
  Rgb rgb{0, 0, 0};

  // The PC colour number (0-15) this colour stands for: an ANSI index 0-15 or one of the
  // VGA palette's 16 colours. Nothing for the terminal's default or any other colour.
  std::optional<int> pcColour() const;
  // As 24-bit, with ANSI indexes 0-15 drawn from the VGA palette; nothing for the default.
  std::optional<Rgb> resolved() const;
};

class VtermScreen {
 public:
  VtermScreen(int rows = kScreenRows, int columns = kScreenColumns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // The window made `rows` x `columns`, as a terminal is when its window is resized.
  void resize(int rows, int columns);

  // Bytes may arrive split anywhere, as from a pseudo-terminal.
  void feed(std::string_view bytes);

  // The cell's character as UTF-8; a never-written cell reads as one blank.
  std::string cellText(int row, int column) const;
  std::string rowText(int row) const;
  TermColour cellForeground(int row, int column) const;
  TermColour cellBackground(int row, int column) const;
  bool cellBlink(int row, int column) const;
  bool cellBold(int row, int column) const;

  Position cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  // Auto-wrap as last set by CSI ? 7 h / l in the bytes fed (libvterm keeps the mode to
  // itself), on at the start like a real terminal.
  bool autoWrap() const { return autoWrap_; }
  // Rows pushed off the top into the scrollback: nonzero means the terminal scrolled.
  int scrolledRows() const { return scrolledRows_; }
  int bells() const { return bells_; }
  // Whether the terminal reports mouse buttons and the wheel to the program.
  bool mouseReporting() const { return mouseReporting_; }
  // What the terminal sends the program for a notch of its mouse wheel over the cell at
  // `row`, `column`: in the form the program asked for, or nothing while it asks for none.
  std::string wheelNotch(bool up, int row, int column);

 private:
  struct Parts;
  void trackModes(std::string_view bytes);

  int rows_;
  int columns_;
  std::unique_ptr<Parts> parts_;
  bool cursorVisible_ = true;
  bool mouseReporting_ = false;
  bool autoWrap_ = true;
  int scrolledRows_ = 0;
  int bells_ = 0;
  std::string pendingSequence_;
  // The start of a UTF-8 character whose last bytes have not come yet: see feed.
  std::string heldBack_;
};

}  // namespace meriskad::test
