#pragma once
// The one-line editor of the load prompt.

#include <cstddef>
#include <string>
#include <string_view>

namespace meriskad {

class Console;

inline constexpr std::size_t kLongestEntry = 255;

// Writes the prompt, lets the user type and edit one line, and returns it on Enter.
[[nodiscard]] std::string readLine(Console& console, std::string_view prompt);

}  // namespace meriskad
