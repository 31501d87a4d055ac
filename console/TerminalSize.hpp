#pragma once

namespace meriskad {

// The user's terminal in character cells.
struct TerminalSize {
  int rows = 25;
  int columns = 80;
  // The window in pixels where the terminal says (0 where it does not): what pictures of
  // the console are scaled to.
  int pixelWidth = 0;
  int pixelHeight = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

}  // namespace meriskad
