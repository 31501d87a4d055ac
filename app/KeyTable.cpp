/*
 * Holds the viewer's key help as one constant table and gives out read-only views of it. A caller
 * can walk the rows, take a heading from a row's place and split its key text into single names.
 * Nothing here reads a key or acts on one, so a change in key handling has to be carried into the
 * table by hand.
 */
#include "app/KeyTable.hpp"

#include <array>

namespace meriskad {

namespace {

// Rows of one place stand together, so a reader that starts a heading whenever the place changes
// gives each heading once. A key can have rows in several places with different meanings: Escape
// quits a replay but clears the search in the list.
constexpr std::array kKeys{
    KeyHelp{KeyPlace::title, "any key", "end the wait on the finished title"},
    KeyHelp{KeyPlace::title, "?, F1", "the replay's keys on row 25"},
    KeyHelp{KeyPlace::replay, "+", "faster"},
    KeyHelp{KeyPlace::replay, "-", "slower"},
    KeyHelp{KeyPlace::replay, "A", "start again"},
    KeyHelp{KeyPlace::replay, "L", "load another file"},
    KeyHelp{KeyPlace::replay, "Enter", "the rest of the art at once, then the end menu"},
    KeyHelp{KeyPlace::replay, "Space", "pause, and go on"},
    KeyHelp{KeyPlace::replay, "Escape", "quit"},
    KeyHelp{KeyPlace::replay, "?, F1", "the key help on row 25 again"},
    KeyHelp{KeyPlace::replay, "F, F2", "in a playlist: its list, the replay standing still"},
    KeyHelp{KeyPlace::endMenu, "A", "replay again"},
    KeyHelp{KeyPlace::endMenu, "L", "load another file"},
    KeyHelp{KeyPlace::endMenu, "I", "the file's SAUCE record; any key takes it away"},
    KeyHelp{KeyPlace::endMenu, "N, P", "in a playlist: the next, the previous entry"},
    KeyHelp{KeyPlace::endMenu, "Up, Down, Page Up, Page Down, Home, End",
            "look around the whole picture"},
    KeyHelp{KeyPlace::endMenu, "Left, Right", "art wider than the terminal: look sideways"},
    KeyHelp{KeyPlace::endMenu, "mouse wheel", "three rows a notch"},
    KeyHelp{KeyPlace::endMenu, "Escape", "quit"},
    KeyHelp{KeyPlace::endMenu, "?, F1", "the menu's line again"},
    KeyHelp{KeyPlace::endMenu, "F, F2", "in a playlist: the list of its pieces"},
    KeyHelp{KeyPlace::list, "Up, Down, Page Up, Page Down, Home, End", "move the selection"},
    KeyHelp{KeyPlace::list, "mouse wheel", "three rows a notch"},
    KeyHelp{KeyPlace::list, "letters, /", "search names, titles, authors, groups as typed"},
    KeyHelp{KeyPlace::list, "Backspace", "erase the last character searched for"},
    KeyHelp{KeyPlace::list, "Enter", "view the piece selected from its start"},
    KeyHelp{KeyPlace::list, "Tab", "the pack's own words: its FILE_ID.DIZ or .NFO"},
    KeyHelp{KeyPlace::list, "Escape", "clear the search; with none, leave the list"},
    KeyHelp{KeyPlace::loadPrompt, "Tab", "complete the name or a member after PACK/; again: list"},
    KeyHelp{KeyPlace::loadPrompt, "Backspace, Left", "erase one character"},
    KeyHelp{KeyPlace::loadPrompt, "Escape", "erase them all"},
    KeyHelp{KeyPlace::loadPrompt, "Enter", "load the name (none: the art again)"},
    KeyHelp{KeyPlace::anywhere, "Ctrl+C", "stop at once"},
    KeyHelp{KeyPlace::anywhere, "Ctrl+Z", "suspend; the screen comes back on fg"},
};

}  // namespace

std::span<const KeyHelp> keyTable() {
  return kKeys;
}

// Cuts at each comma followed by a blank: "?, F1" gives "?", then "F1". With no comma left, find
// returns npos, substr(0, npos) takes the whole rest and the loop ends. The names are views into
// the row's text, so they must not outlive it; an empty text gives no names.
std::vector<std::string_view> keyNames(const KeyHelp& row) {
  std::vector<std::string_view> names;
  std::string_view rest = row.keys;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(", ");
    names.push_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 2);
  }
  return names;
}

std::string_view keyPlaceHeading(KeyPlace place) {
  switch (place) {
    case KeyPlace::title:
      return "Keys during the title:";
    case KeyPlace::replay:
      return "Keys during a replay:";
    case KeyPlace::endMenu:
      return "Keys at the end menu:";
    case KeyPlace::list:
      return "Keys in a playlist's list (F):";
    case KeyPlace::loadPrompt:
      return "Keys at the load prompt:";
    case KeyPlace::anywhere:
      return "Keys anywhere:";
  }
  // Reached only by a value outside the enumeration; with no default case, compilers can warn
  // about a new place that lacks a heading.
  return "";
}

}  // namespace meriskad
