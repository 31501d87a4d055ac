#pragma once
// What --info and the exports say on standard error, in one style: the program's name,
// then a name in single quotes, its unprintable bytes as \xNN, then what went wrong.

#include <cstddef>
#include <string>
#include <string_view>

#include "art/LoadFailure.hpp"

namespace meriskad {

// Outside text safe to print, cut after about `most` bytes where it is longer (a name of
// 4000 bytes), saying how long it was.
[[nodiscard]] std::string shownName(std::string_view name, std::size_t most = 80);

// 'NAME', safe to print, a long one cut as shownName cuts it.
[[nodiscard]] std::string quotedName(std::string_view name);

// "meriskad: cannot read 'NAME': CAUSE\n", without the cause when the failure has none.
[[nodiscard]] std::string cannotReadMessage(std::string_view name, const LoadFailure& failure);

// A run that needs a name and was given none is a command line the program cannot use
// (status 2): "meriskad: option '--info' needs a file name\nTry 'meriskad --help'.\n".
[[nodiscard]] std::string missingNameMessage(std::string_view option);

}  // namespace meriskad
