#pragma once
// The character set of the user's locale. The program draws in UTF-8 whatever it is,
// and says so once when the locale says otherwise.

#include <string_view>

namespace meriskad {

inline constexpr std::string_view kLocaleNotUtf8Notice =
    "meriskad: the locale's character set is not UTF-8; drawing in UTF-8 anyway";

// Whether the locale that LC_ALL, LC_CTYPE and LANG choose has UTF-8 for its character
// set (a locale that is not installed counts as C, as it does for every program). The
// program itself stays in the C locale: only the answer is taken.
bool localeIsUtf8();

}  // namespace meriskad
