#pragma once

namespace meriskad {

// The user's terminal in character cells.
struct TerminalSize {
  int rows = 25;
  int columns = 80;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

}  // namespace meriskad
