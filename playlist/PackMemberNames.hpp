#pragma once
// The names the load prompt's Tab offers after PACK/: a pack's members, as they are
// stored, which is how PACK/MEMBER names them.

#include <optional>
#include <string>
#include <vector>

namespace meriskad {

// Every regular member of the pack in the file at `path`; nothing when it is no pack or
// cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> packMemberNames(const std::string& path);

}  // namespace meriskad
