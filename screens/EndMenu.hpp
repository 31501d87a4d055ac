#pragma once
// The end menu that replaces the status bar when the art is complete: its line on row 25
// and the window over the finished picture that its scrolling keys move.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/ArtInfo.hpp"
#include "console/KeyString.hpp"
#include "console/Time.hpp"
#include "screens/CanvasWindow.hpp"
#include "screens/KeyHelpLine.hpp"

namespace meriskad {

class Console;

// next and previous only come with a playlist; timeUp when a slideshow's wait ran out.
// listChoice when a piece was chosen in the list that F opened.
enum class EndMenuChoice { again, loadFile, quit, next, previous, timeUp, listChoice };

// Shows the list of the playlist over the menu; true when a piece was chosen there.
using ShowList = std::function<bool()>;

// Where the art on screen stands in a playlist of more than one entry: the end menu's line
// says so, and its N and P keys move on where there is somewhere to go.
struct PlaylistPlace {
  std::size_t position = 1;  // from 1
  std::size_t count = 1;
  std::string_view name;  // raw bytes, drawn as code page 437 glyphs
  bool hasNext = false;
  bool hasPrevious = false;
};

inline constexpr std::string_view kEndMenuText =
    "      [A] Again                 [L] Load File                 [Esc] Quit     ";
// The end menu once a key has moved the canvas window away from where the replay left it:
// the keys move left, and the window's position ("rows 1-24 of 142") goes on the right.
inline constexpr std::string_view kEndMenuScrolledText =
    "  [A] Again   [L] Load File   [Esc] Quit                                     ";
// The end menu in a playlist: the keys, then "3/41 NAME" in what is left of the 77 columns.
inline constexpr std::string_view kEndMenuPlaylistKeys =
    " [A] Again  [N] Next  [P] Prev  [L] Load File  [Esc] Quit  ";
static_assert(kEndMenuText.size() == 77 && kEndMenuScrolledText.size() == 77 &&
              kEndMenuPlaylistKeys.size() < 77);

// The end menu's own line in `room` columns (see keyHelpRoom): kEndMenuText on a terminal
// of 80 or more.
[[nodiscard]] std::string endMenuLine(int room = kKeyHelpColumns);
// The end menu's line for a place in a playlist, in `room` columns (see keyHelpRoom: 77 on
// a terminal of 80 or more); a name too long for what is left is cut.
[[nodiscard]] std::string playlistMenuLine(const PlaylistPlace& place, int room = kKeyHelpColumns);

// Draws the end menu and takes keys until one of its choices. `info` is what I (or i)
// shows in a box over the picture; without it those keys are ignored. `place` is where
// the art stands in a playlist, for N and P; with `moveOnAt`, the wait gives up then with
// timeUp. With `showList`, F, f and F2 show the list.
[[nodiscard]] EndMenuChoice showEndMenu(Console& console, std::vector<InfoField> info = {},
                                        const std::optional<PlaylistPlace>& place = std::nullopt,
                                        std::optional<TimePoint> moveOnAt = std::nullopt,
                                        ShowList showList = {});

// The end menu between two keys: its line on row 25, and the window over the art's canvas
// that the scrolling keys move.
class EndMenu {
 public:
  // Draws the menu over the screen a finished replay left.
  explicit EndMenu(Console& console, std::vector<InfoField> info = {},
                   std::optional<PlaylistPlace> place = std::nullopt, ShowList showList = {});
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
  ShowList showList_;
};

}  // namespace meriskad
