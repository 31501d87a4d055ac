#pragma once
// The key-help lines on row 25: the status bar during a replay, and the end menu
// that replaces it when the art is complete.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/ArtInfo.hpp"
#include "console/KeyString.hpp"
#include "console/Time.hpp"
#include "screens/CanvasWindow.hpp"

namespace meriskad {

class Console;

// next and previous only come with a playlist; timeUp when a slideshow's wait ran out.
enum class EndMenuChoice { again, loadFile, quit, next, previous, timeUp };

// Where the art on screen stands in a playlist of more than one entry: the end menu's line
// says so, and its N and P keys move on where there is somewhere to go.
struct PlaylistPlace {
  std::size_t position = 1;  // from 1
  std::size_t count = 1;
  std::string_view name;  // raw bytes, drawn as code page 437 glyphs
  bool hasNext = false;
  bool hasPrevious = false;
};

inline constexpr std::string_view kStatusBarText =
    " [+] Faster      [-] Slower      [A] Again     [L] Load File      [Esc] Quit ";
inline constexpr std::string_view kEndMenuText =
    "      [A] Again                 [L] Load File                 [Esc] Quit     ";
// The end menu while the canvas window is away from the bottom of the art: the keys move
// left, and the window's position ("rows 1-24 of 142") goes on the right.
inline constexpr std::string_view kEndMenuScrolledText =
    "  [A] Again   [L] Load File   [Esc] Quit                                     ";
// The end menu in a playlist: the keys, then "3/41 NAME" in what is left of the 77 columns.
inline constexpr std::string_view kEndMenuPlaylistKeys =
    " [A] Again  [N] Next  [P] Prev  [L] Load File  [Esc] Quit  ";
// A paused replay: shown over row 25 without writing into it, so the art there is intact
// when the replay goes on.
inline constexpr std::string_view kPausedText =
    "  Paused         [Space] Go On         [Enter] Finish         [Esc] Quit     ";
static_assert(kStatusBarText.size() == 77 && kEndMenuText.size() == 77 &&
              kEndMenuScrolledText.size() == 77 && kPausedText.size() == 77 &&
              kEndMenuPlaylistKeys.size() < 77);

// The 77 characters of the end menu's line for a place in a playlist; a name too long
// for what is left is cut.
[[nodiscard]] std::string playlistMenuLine(const PlaylistPlace& place);

void showStatusBar(Console& console);
// `?` and F1: the keys' help on row 25 whenever it is wanted, art that never erases the
// screen (and so never brings the status bar back) included.
[[nodiscard]] bool asksForKeyHelp(const KeyString& key);
// Draws the end menu and takes keys until one of its choices. `info` is what I (or i)
// shows in a box over the picture; without it those keys are ignored. `place` is where
// the art stands in a playlist, for N and P; with `moveOnAt`, the wait gives up then with
// timeUp.
[[nodiscard]] EndMenuChoice showEndMenu(Console& console, std::vector<InfoField> info = {},
                                        const std::optional<PlaylistPlace>& place = std::nullopt,
                                        std::optional<TimePoint> moveOnAt = std::nullopt);

// The end menu between two keys: its line on row 25, and the window over the art's canvas
// that the scrolling keys move.
class EndMenu {
 public:
  // Draws the menu over the screen a finished replay left.
  explicit EndMenu(Console& console, std::vector<InfoField> info = {},
                   std::optional<PlaylistPlace> place = std::nullopt);
  // Acts on one key: the choice when the key leaves the menu, nothing otherwise.
  std::optional<EndMenuChoice> take(const KeyString& key);
  // Leaves the menu without a key, the screen as the replay left it.
  EndMenuChoice timeUp();
  const CanvasWindow& window() const { return window_; }

 private:
  void show();
  void fitToTerminal();
  std::string line() const;
  void restoreScreen();

  Console& console_;
  CanvasWindow window_;
  std::vector<InfoField> info_;
  std::optional<PlaylistPlace> place_;
};

// What the art's Escape does, from a replay or the end menu: reset and erase the
// console, then clear the screen in light grey for the goodbye lines.
void clearForGoodbye(Console& console);

}  // namespace meriskad
