#pragma once
// The keys the viewer acts on, where and what for: --help prints this table, and a test
// holds the man page and the README to it. A key handled anywhere in screens/ or
// console/ gets its row here.

#include <span>
#include <string_view>
#include <vector>

namespace meriskad {

enum class KeyPlace { title, replay, endMenu, list, loadPrompt, anywhere };

struct KeyHelp {
  KeyPlace place;
  std::string_view keys;  // the keys' names, ", " between them
  std::string_view what;  // one line for --help
};

// Every key, place by place in the order of a run.
[[nodiscard]] std::span<const KeyHelp> keyTable();

// The names in a row's `keys`.
[[nodiscard]] std::vector<std::string_view> keyNames(const KeyHelp& row);

// The heading --help gives a place's keys.
[[nodiscard]] std::string_view keyPlaceHeading(KeyPlace place);

}  // namespace meriskad
