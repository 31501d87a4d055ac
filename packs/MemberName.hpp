#pragma once
// A member's name in the two forms the program needs: UTF-8 for what the user types and
// for file names, code page 437 for row 25, whichever of the two the archive stored.

#include <string>
#include <string_view>

namespace meriskad {

enum class NameEncoding { cp437, utf8 };

// Whether bytes hold UTF-8 and at least one character beyond ASCII.
[[nodiscard]] bool isNonAsciiUtf8(std::string_view bytes);

[[nodiscard]] std::string nameAsUtf8(std::string_view name, NameEncoding encoding);
// Characters code page 437 lacks become '?'.
[[nodiscard]] std::string nameAsCp437(std::string_view name, NameEncoding encoding);

}  // namespace meriskad
