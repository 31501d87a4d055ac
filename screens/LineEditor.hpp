#pragma once
// The one-line editor of the load prompt.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "screens/FileNameCompletion.hpp"

namespace meriskad {

class Console;

inline constexpr std::size_t kLongestEntry = 255;

// What Tab makes of the line typed so far.
using LineCompleter = std::function<Completion(std::string_view line)>;

// Writes the prompt, lets the user type and edit one line, and returns it on Enter. With
// `complete`, Tab completes the line; a second Tab in a row lists the candidates it left
// over the rows above, until the next key.
[[nodiscard]] std::string readLine(Console& console, std::string_view prompt,
                                   const LineCompleter& complete = {});

}  // namespace meriskad
