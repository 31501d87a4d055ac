/*
 * Edits one line on the console key by key, keeping the held string and the echoed characters in
 * step: what is added to or taken from the one is drawn or erased on the other in the same move.
 * readLine loops over keys until Enter. Tab hands the line to the completer, whose answer replaces
 * it from the first difference on, or whose candidates are laid out in a box above the cursor.
 */
#include "screens/LineEditor.hpp"

#include <algorithm>
#include <vector>

#include "console/CellBox.hpp"
#include "console/Console.hpp"

namespace meriskad {

namespace {

// Nothing is drawn for an empty line, which keeps the cursor from backing into the prompt.
void eraseLast(Console& console, std::string& held) {
  if (held.empty()) return;
  held.pop_back();
  // Left, a blank (which moves right again, wrapping like newLine), and left once more.
  console.echoCursorLeft();
  console.echoCharacter(' ');
  console.echoCursorLeft();
}

void echo(Console& console, std::string& held, std::string_view text) {
  for (const char c : text) {
    held.push_back(c);
    console.echoCharacter(static_cast<std::uint8_t>(c));
  }
}

// Makes the line `wanted`: back to what the two share, then the rest typed in.
void replaceLine(Console& console, std::string& held, std::string_view wanted) {
  // The comparison stops at the end of the shorter text. With `fo` held and `foo.ans` wanted, two
  // bytes stay and `o.ans` is typed; an opening quote put in front shares nothing, so the whole
  // line is redone.
  const auto [shared, unused] =
      std::mismatch(held.begin(), held.end(), wanted.begin(), wanted.end());
  const auto keep = static_cast<std::size_t>(shared - held.begin());
  while (held.size() > keep)
    eraseLast(console, held);
  echo(console, held, wanted.substr(keep));
}

// The candidates in columns, read down each column as `ls` lists them, on the rows that
// end just above the cursor's; a last row says how many did not fit.
CellBox candidateList(const std::vector<std::string>& names, int cursorRow) {
  constexpr int kGap = 2;
  const int roomRows = std::max(cursorRow - 1, 1);
  std::size_t widest = 1;
  for (const std::string& name : names)
    widest = std::max(widest, name.size());
  const int width = std::min(static_cast<int>(widest) + kGap, kScreenColumns);
  const int columns = std::max(kScreenColumns / width, 1);
  const int count = static_cast<int>(names.size());
  int rows = (count + columns - 1) / columns;
  int shown = count;
  // With 23 rows of room and 5 columns, 200 names would need 40 rows: 22 rows show 110 of them and
  // the last says 90 more.
  if (rows > roomRows) {
    rows = roomRows;
    shown = (rows - 1) * columns;
  }
  CellBox box{{cursorRow - rows, 1}, kScreenColumns, {}};
  box.cells.assign(static_cast<std::size_t>(rows * kScreenColumns), Cell{' ', 7, 0, false});
  const auto put = [&](int row, int column, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= kScreenColumns; ++i)
      box.cells[static_cast<std::size_t>(row * kScreenColumns + column - 1) + i].glyph =
          static_cast<std::uint8_t>(text[i]);
  };
  const int listRows = shown == count ? rows : rows - 1;
  for (int i = 0; i < shown; ++i)
    put(i % std::max(listRows, 1), 1 + (i / std::max(listRows, 1)) * width,
        std::string_view(names[static_cast<std::size_t>(i)]).substr(0, kScreenColumns - 1));
  if (shown < count) put(rows - 1, 1, "... " + std::to_string(count - shown) + " more");
  return box;
}

}  // namespace

std::string readLine(Console& console, std::string_view prompt, const LineCompleter& complete) {
  console.writeText(prompt);
  console.setCursorVisible(true);
  std::string held;
  bool tabBefore = false;
  bool listing = false;
  for (;;) {
    const KeyString key = console.waitForKey();
    // The key that takes the list away is still acted on below.
    if (listing) {
      console.hideBox();
      listing = false;
    }
    const bool tab = key == keys::kTab && complete;
    if (tab) {
      const Completion completion = complete(held);
      if (completion.answer != held) {
        replaceLine(console, held, completion.answer);
      } else if (tabBefore && !completion.candidates.empty()) {
        console.showBox(candidateList(completion.candidates, console.textScreen().cursor().row));
        listing = true;
      }
    } else if (key.isOrdinary() && key.character() >= 32 && key.character() <= 126) {
      if (held.size() < kLongestEntry) {
        held.push_back(key.character());
        console.echoCharacter(static_cast<std::uint8_t>(key.character()));
      }
    } else if (key == keys::kBackspace || key == keys::kLeftArrow) {
      eraseLast(console, held);
    } else if (key == keys::kEscape) {
      while (!held.empty())
        eraseLast(console, held);
    } else if (key == keys::kEnter) {
      break;
    }
    // Any other key in between breaks the pair, so the list needs two Tabs in a row, the second of
    // which changed nothing.
    tabBefore = tab;
  }
  console.setCursorVisible(false);
  console.newLine();
  return held;
}

}  // namespace meriskad
