#pragma once
// How much of row 25 a key-help line may take on the terminal at hand, and the form of a
// line that fits there: on 80 columns or more the line's own 77 columns, on fewer a
// shorter form of the same keys, so that "[Esc] Quit" is never cut off.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace meriskad {

// The columns of row 25 a key-help line takes from column 2 on a terminal of 80 or more.
inline constexpr int kKeyHelpColumns = 77;

// On a narrower terminal the line keeps a blank at each end, as on 80 columns.
[[nodiscard]] int keyHelpRoom(int terminalColumns);

// The first of `forms`, from the longest, that fits in `room`, with blanks to `room`;
// the last, the shortest, when none does.
[[nodiscard]] std::string fittedKeyHelp(std::span<const std::string_view> forms, int room);
[[nodiscard]] std::string fittedKeyHelp(std::initializer_list<std::string_view> forms, int room);

}  // namespace meriskad
