#pragma once
// Tab at the load prompt, as a shell does it: the name being typed grows by what every
// name it may still become shares, and `~` at its start stands for the home folder.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad {

struct Completion {
  // The answer after the Tab: what was typed, and what every match shares after it.
  std::string answer;
  // Every name that matches, a folder's with a "/" after it, in byte order; empty when
  // the answer is complete (one match) or nothing matches.
  std::vector<std::string> candidates;
};

// `~` alone or at the start of `~/...` is the home folder, as in a shell; any other name
// is left as it is, and so is every name when `home` is empty.
[[nodiscard]] std::string expandHome(std::string_view name, std::string_view home);

// The names of the members of the pack in the file at `path`, as they are typed after
// PACK/; nothing when the file is no pack.
using PackMemberNames = std::function<std::optional<std::vector<std::string>>(const std::string&)>;

// Completes the file name at the end of a load prompt's `answer` (after its leading blanks
// and an opening double quote, if any) against the folder it names, or against the
// members of the pack it names (PACK.ZIP/...) when `members` tells them. Names starting
// with a dot only match a dot typed. A completion that brings in a comma opens a quote
// first, so the answer still names the whole file.
[[nodiscard]] Completion completeFileName(std::string_view answer, std::string_view home,
                                          const PackMemberNames& members = {});

}  // namespace meriskad
