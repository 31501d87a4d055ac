#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace meriskad {

// Finds an existing path that matches path when ASCII letters are compared without
// regard to case, one component at a time. Where a directory holds several matching
// entries the exact spelling wins, else the bytewise smallest name, so the choice never
// depends on the order readdir lists them in. "." and ".." and empty components (from
// "//" or a trailing "/") are kept as written. nullopt when some component has no match.
[[nodiscard]] std::optional<std::string> resolveCaseInsensitive(std::string_view path);

}  // namespace meriskad
