#include "screens/EndMenu.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "console/Console.hpp"
#include "screens/CanvasWindow.hpp"
#include "screens/GoodbyeClearing.hpp"
#include "screens/InfoBox.hpp"
#include "screens/KeyHelpLine.hpp"
#include "screens/StatusBar.hpp"

namespace meriskad {

namespace {

enum class MenuAction {
  again,
  loadFile,
  quit,
  next,
  previous,
  rowUp,
  rowDown,
  pageUp,
  pageDown,
  top,
  bottom,
  panLeft,
  panRight,
  wheelUp,
  wheelDown,
  info,
  list
};

struct MenuKey {
  KeyString key;
  MenuAction action;
};

// Every key the end menu takes; any other is ignored.
constexpr std::array<MenuKey, 24> kMenuKeys = {{
    {KeyString('A'), MenuAction::again},
    {KeyString('a'), MenuAction::again},
    {KeyString('L'), MenuAction::loadFile},
    {KeyString('l'), MenuAction::loadFile},
    {keys::kEscape, MenuAction::quit},
    // In a playlist only, and only where there is an entry to go to.
    {KeyString('N'), MenuAction::next},
    {KeyString('n'), MenuAction::next},
    {KeyString('P'), MenuAction::previous},
    {KeyString('p'), MenuAction::previous},
    {keys::kUpArrow, MenuAction::rowUp},
    {keys::kDownArrow, MenuAction::rowDown},
    {keys::kPageUp, MenuAction::pageUp},
    {keys::kPageDown, MenuAction::pageDown},
    {keys::kHome, MenuAction::top},
    {keys::kEnd, MenuAction::bottom},
    {keys::kLeftArrow, MenuAction::panLeft},
    {keys::kRightArrow, MenuAction::panRight},
    {keys::kWheelUp, MenuAction::wheelUp},
    {keys::kWheelDown, MenuAction::wheelDown},
    {KeyString('I'), MenuAction::info},
    {KeyString('i'), MenuAction::info},
    // The list of the playlist, where there is one.
    {KeyString('F'), MenuAction::list},
    {KeyString('f'), MenuAction::list},
    {KeyString::extended(scanCodes::kF1 + 1), MenuAction::list},
}};

std::optional<MenuAction> menuActionFor(const KeyString& key) {
  for (const MenuKey& entry : kMenuKeys)
    if (key == entry.key) return entry.action;
  return std::nullopt;
}

// A notch of the mouse wheel moves as far as it does in most terminals and browsers.
constexpr int kWheelRows = 3;

// Moves the window as a scrolling key asks; false for the keys that leave the menu.
bool scroll(CanvasWindow& window, MenuAction action) {
  switch (action) {
    case MenuAction::rowUp:
      window.scrollBy(-1);
      return true;
    case MenuAction::rowDown:
      window.scrollBy(1);
      return true;
    case MenuAction::pageUp:
      window.scrollBy(-window.shownRows());
      return true;
    case MenuAction::pageDown:
      window.scrollBy(window.shownRows());
      return true;
    case MenuAction::top:
      window.toTop();
      return true;
    case MenuAction::bottom:
      window.toBottom();
      return true;
    // Left and Right move art wider than the terminal by half of it, as `less -S` does.
    case MenuAction::panLeft:
      window.panBy(-window.panStep());
      return true;
    case MenuAction::panRight:
      window.panBy(window.panStep());
      return true;
    case MenuAction::wheelUp:
      window.scrollBy(-kWheelRows);
      return true;
    case MenuAction::wheelDown:
      window.scrollBy(kWheelRows);
      return true;
    case MenuAction::again:
    case MenuAction::loadFile:
    case MenuAction::quit:
    case MenuAction::next:
    case MenuAction::previous:
    case MenuAction::info:
    case MenuAction::list:
      break;
  }
  return false;
}

// Whether a playlist key has somewhere to go from here.
bool available(MenuAction action, const std::optional<PlaylistPlace>& place) {
  if (action == MenuAction::next) return place && place->hasNext;
  if (action == MenuAction::previous) return place && place->hasPrevious;
  return true;
}

// The menu's line where the replay left the window, in `room` columns.
std::string homeMenuLine(const std::optional<PlaylistPlace>& place, int room) {
  return place ? playlistMenuLine(*place, room) : endMenuLine(room);
}

// The keys of the scrolled line, longest first.
constexpr std::array<std::string_view, 4> kScrolledKeys = {
    "  [A] Again   [L] Load File   [Esc] Quit ", " [A] Again [L] Load [Esc] Quit ",
    " [A] [L] [Esc] Quit ", " [Esc] Quit "};

// Once a key has moved the window away from where the replay left it: the keys, and the
// window's position at the right, in the longest forms of both that fit side by side; where
// none do, the keys alone, which matter more.
std::string scrolledMenuLine(const CanvasWindow& window, int room) {
  const auto width = static_cast<std::size_t>(room);
  for (const std::string_view keys : kScrolledKeys) {
    if (keys == kScrolledKeys.back()) break;
    for (const bool brief : {false, true}) {
      const std::string position = window.positionText(brief) + " ";
      if (keys.size() + position.size() > width) continue;
      std::string line(keys);
      line.resize(width - position.size(), ' ');
      return line + position;
    }
  }
  return fittedKeyHelp({kScrolledKeys[0], kScrolledKeys[1], kScrolledKeys[2], kScrolledKeys[3]},
                       room);
}

// The menu's own line where the replay left the window, whatever lies below or beside it;
// once a key has moved it away, the keys beside where the window is.
std::string menuLineFor(const CanvasWindow& window, const std::optional<PlaylistPlace>& place,
                        int room) {
  return window.atHome() ? homeMenuLine(place, room) : scrolledMenuLine(window, room);
}

EndMenuChoice leave(Console& console, MenuAction action) {
  switch (action) {
    case MenuAction::quit:
      clearForGoodbye(console);
      return EndMenuChoice::quit;
    case MenuAction::again:
      console.closeAllStreams();
      return EndMenuChoice::again;
    case MenuAction::next:
      return EndMenuChoice::next;
    case MenuAction::previous:
      return EndMenuChoice::previous;
    default:
      return EndMenuChoice::loadFile;
  }
}

}  // namespace

std::string endMenuLine(int room) {
  return fittedKeyHelp({kEndMenuText, " [A] Again  [L] Load File  [Esc] Quit ",
                        " [A] Again [L] Load [Esc] Quit ", " [A] [L] [Esc] Quit", " [Esc] Quit "},
                       room);
}

std::string playlistMenuLine(const PlaylistPlace& place, int room) {
  const auto width = static_cast<std::size_t>(room);
  const std::string where = std::to_string(place.position) + "/" + std::to_string(place.count);
  // The longest keys that leave room for the place; its name gets what is left, short of
  // the last column.
  for (const std::string_view keys :
       {kEndMenuPlaylistKeys, std::string_view(" [A] Again [N] Next [P] Prev [L] Load [Esc] Quit "),
        std::string_view(" [A] [N] [P] [L] [Esc] Quit ")}) {
    if (keys.size() + where.size() + 1 > width) continue;
    std::string line(keys);
    line += where + " ";
    if (line.size() < width)
      line += place.name.substr(0, width - 1 - std::min(line.size(), width - 1));
    line.resize(width, ' ');
    return line;
  }
  return fittedKeyHelp({" [A] [N] [P] [L] [Esc] Quit ", " [Esc] Quit "}, room);
}

EndMenu::EndMenu(Console& console, std::vector<InfoField> info, std::optional<PlaylistPlace> place,
                 ShowList showList)
    : console_(console),
      window_(CanvasWindow::over(console.canvas(), console.canvasWindowColumns(),
                                 console.canvasWindowRows())),
      info_(std::move(info)),
      place_(place),
      showList_(std::move(showList)) {
  // Art wider than the screen opens across all of a wide terminal.
  if (!window_.onScreen()) {
    show();
    return;
  }
  drawKeyHelp(console_, line());
}

std::string EndMenu::line() const {
  return menuLineFor(window_, place_, keyHelpRoom(console_));
}

std::optional<EndMenuChoice> EndMenu::take(const KeyString& key) {
  if (asksForKeyHelp(key)) {
    drawKeyHelp(console_, line());
    return std::nullopt;
  }
  if (key == keys::kTerminalResized) {
    fitToTerminal();
    return std::nullopt;
  }
  const std::optional<MenuAction> action = menuActionFor(key);
  if (!action || !available(*action, place_)) return std::nullopt;
  if (*action == MenuAction::info) {
    // Over whatever the window shows; the key that closes the box does nothing else.
    if (!info_.empty()) showInfoBoxUntilKey(console_, info_, [this] { fitToTerminal(); });
    return std::nullopt;
  }
  if (*action == MenuAction::list) {
    // Over whatever the window shows, which is as before when the list is left.
    if (!showList_ || !showList_()) return std::nullopt;
    restoreScreen();
    return EndMenuChoice::listChoice;
  }
  const int top = window_.top();
  const int left = window_.firstColumn();
  if (scroll(window_, *action)) {
    if (window_.top() != top || window_.firstColumn() != left) show();
    return std::nullopt;
  }
  restoreScreen();
  return leave(console_, *action);
}

// A terminal of another size shows another number of the picture's rows and columns, and
// another form of the menu's line: the window and the line follow it.
void EndMenu::fitToTerminal() {
  const CanvasWindow before = window_;
  window_.fitTo(console_.canvasWindowColumns(), console_.canvasWindowRows());
  if (window_.shownColumns() != before.shownColumns() ||
      window_.shownRows() != before.shownRows() || window_.firstColumn() != before.firstColumn() ||
      window_.top() != before.top()) {
    show();
    return;
  }
  // The line, in the form that fits the new width.
  drawKeyHelp(console_, line());
}

EndMenuChoice EndMenu::timeUp() {
  restoreScreen();
  return EndMenuChoice::timeUp;
}

// Whatever follows starts from the screen as the replay left it, under the plain menu.
void EndMenu::restoreScreen() {
  console_.showScreen();
  if (!window_.atHome()) drawKeyHelp(console_, homeMenuLine(place_, keyHelpRoom(console_)));
}

void EndMenu::show() {
  if (window_.onScreen()) {
    console_.showScreen();
  } else {
    console_.showCanvasRows(window_.top(), window_.firstColumn());
  }
  drawKeyHelp(console_, line());
}

EndMenuChoice showEndMenu(Console& console, std::vector<InfoField> info,
                          const std::optional<PlaylistPlace>& place,
                          std::optional<TimePoint> moveOnAt, ShowList showList) {
  EndMenu menu(console, std::move(info), place, std::move(showList));
  // The wheel and resizes move the window only here: the terminal's own selection and
  // scrollback come back whenever the menu is left.
  const Console::WindowKeysOn windowKeys(console);
  // No key dropped: the wait blocks on the keyboard until a key that counts, or a
  // slideshow's time runs out.
  for (;;) {
    if (moveOnAt && !console.waitForKeyUntil(*moveOnAt)) return menu.timeUp();
    if (const std::optional<EndMenuChoice> choice = menu.take(console.waitForKey())) return *choice;
  }
}

}  // namespace meriskad
