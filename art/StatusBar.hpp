#pragma once
// The key-help lines on row 25: the status bar during a replay, and the end menu
// that replaces it when the art is complete.

#include <optional>
#include <string_view>
#include <vector>

#include "art/ArtInfo.hpp"
#include "art/CanvasWindow.hpp"
#include "console/KeyString.hpp"

namespace meriskad {

class Console;

enum class EndMenuChoice { again, loadFile, quit };

inline constexpr std::string_view kStatusBarText =
    " [+] Faster      [-] Slower      [A] Again     [L] Load File      [Esc] Quit ";
inline constexpr std::string_view kEndMenuText =
    "      [A] Again                 [L] Load File                 [Esc] Quit     ";
// The end menu while the canvas window is away from the bottom of the art: the keys move
// left, and the window's position ("rows 1-24 of 142") goes on the right.
inline constexpr std::string_view kEndMenuScrolledText =
    "  [A] Again      [L] Load File      [Esc] Quit                               ";
// A paused replay: shown over row 25 without writing into it, so the art there is intact
// when the replay goes on.
inline constexpr std::string_view kPausedText =
    "  Paused         [Space] Go On         [Enter] Finish         [Esc] Quit     ";
static_assert(kStatusBarText.size() == 77 && kEndMenuText.size() == 77 &&
              kEndMenuScrolledText.size() == 77 && kPausedText.size() == 77);

void showStatusBar(Console& console);
// Draws the end menu and takes keys until one of its choices. `info` is what I (or i)
// shows in a box over the picture; without it those keys are ignored.
[[nodiscard]] EndMenuChoice showEndMenu(Console& console, std::vector<InfoField> info = {});

// The end menu between two keys: its line on row 25, and the window over the art's canvas
// that the scrolling keys move.
class EndMenu {
 public:
  // Draws the menu over the screen a finished replay left.
  explicit EndMenu(Console& console, std::vector<InfoField> info = {});
  // Acts on one key: the choice when the key leaves the menu, nothing otherwise.
  std::optional<EndMenuChoice> take(const KeyString& key);
  const CanvasWindow& window() const { return window_; }

 private:
  void show();

  Console& console_;
  CanvasWindow window_;
  std::vector<InfoField> info_;
};

// What the art's Escape does, from a replay or the end menu: reset and erase the
// console, then clear the screen in light grey for the goodbye lines.
void clearForGoodbye(Console& console);

}  // namespace meriskad
