/*
 * Completes the file name being typed in an answer, either from a folder on disk or from the
 * members of a pack. The answer is split into leading blanks, an optional opening quote, a folder
 * or pack part, and the prefix to complete. The names that match the prefix are gathered and
 * sorted, and the answer is extended by the start they share. When several match, they are also
 * handed back as candidates.
 */
#include "screens/FileNameCompletion.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "screens/LineEditor.hpp"

namespace meriskad {

// A home that ends in a slash loses it first, so "~/x" with home "/h/" gives "/h/x", and with home
// "/" gives "/x". With an empty home the name stays as typed.
std::string expandHome(std::string_view name, std::string_view home) {
  if (home.empty() || name.empty() || name.front() != '~') return std::string(name);
  if (name.size() == 1) return std::string(home);
  if (name[1] != '/') return std::string(name);  // ~user is not ours to look up
  std::string expanded(home);
  if (expanded.back() == '/') expanded.pop_back();
  return expanded.append(name.substr(1));
}

namespace {

// The names in `folder` that start with `prefix`, folders with a "/" after them, sorted.
std::vector<std::string> matchingNames(const std::filesystem::path& folder,
                                       std::string_view prefix) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  // A folder that cannot be opened gives no names, so the answer stays as it was.
  if (error) return names;
  // Names that start with a dot are left out until the user types the dot.
  const bool dotTyped = !prefix.empty() && prefix.front() == '.';
  for (const std::filesystem::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || (name.front() == '.' && !dotTyped)) continue;
    // An entry whose type cannot be read counts as a plain file and is kept without a slash.
    std::error_code notFolder;
    if (entry.is_directory(notFolder)) name.push_back('/');
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// PACK/MEMBER: the members of the pack at the longest leading part of `name` that is a
// file, those that start with what follows it; nothing when no such part is a pack.
struct PackMatch {
  std::size_t memberStart;  // where the member's part of `name` starts
  std::vector<std::string> names;
};

// Tries the parts before each slash from left to right and stops at the first regular file, since
// no folder can lie below one. For "packs/a.zip/RE" it tries "packs", then "packs/a.zip", leaving
// "RE" as the prefix. If `members` returns nothing for that file, the search ends there.
std::optional<PackMatch> matchingMembers(std::string_view name, std::string_view home,
                                         const PackMemberNames& members) {
  if (!members) return std::nullopt;
  for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    const std::string path = expandHome(name.substr(0, slash), home);
    std::error_code error;
    // A name that starts with a slash has an empty first part, which is skipped.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) continue;
    const std::optional<std::vector<std::string>> all = members(path);
    if (!all) return std::nullopt;
    const std::string_view prefix = name.substr(slash + 1);
    PackMatch match{slash + 1, {}};
    for (const std::string& member : *all)
      if (member.starts_with(prefix)) match.names.push_back(member);
    std::sort(match.names.begin(), match.names.end());
    // Works only on sorted names. A member listed twice would otherwise count as two candidates.
    match.names.erase(std::unique(match.names.begin(), match.names.end()), match.names.end());
    return match;
  }
  return std::nullopt;
}

// The names must not be empty. The result is a view into the first name, valid only while the
// vector keeps it; "ART1.ANS" and "ART2.ANS" give "ART".
std::string_view sharedStart(const std::vector<std::string>& names) {
  std::string_view shared = names.front();
  for (const std::string& name : names) {
    const auto [a, b] = std::mismatch(shared.begin(), shared.end(), name.begin(), name.end());
    shared = shared.substr(0, static_cast<std::size_t>(a - shared.begin()));
  }
  return shared;
}

}  // namespace

Completion completeFileName(std::string_view answer, std::string_view home,
                            const PackMemberNames& members) {
  Completion completion{std::string(answer), {}};
  // An answer of blanks alone gives an empty name at its end, which matches the current folder's
  // names.
  const std::size_t start = std::min(answer.find_first_not_of(' '), answer.size());
  const bool quoted = start < answer.size() && answer[start] == '"';
  const std::size_t nameStart = start + (quoted ? 1 : 0);
  const std::string_view name = answer.substr(nameStart);
  // The name already ended: at a comma, or at the quote that closes it.
  if (name.find(quoted ? '"' : ',') != std::string_view::npos) return completion;
  if (name == "~" && !home.empty()) {
    completion.answer.push_back('/');
    return completion;
  }
  std::optional<PackMatch> packMatch = matchingMembers(name, home, members);
  const std::size_t slash = name.rfind('/');
  // This part goes back into the answer as typed, "~" included; only the folder to look in is
  // expanded.
  const std::string_view folderPart = packMatch ? name.substr(0, packMatch->memberStart)
                                      : slash == std::string_view::npos ? std::string_view()
                                                                        : name.substr(0, slash + 1);
  const std::string_view prefix = name.substr(folderPart.size());
  const std::string folder = folderPart.empty() ? "." : expandHome(folderPart, home);
  std::vector<std::string> names =
      packMatch ? std::move(packMatch->names) : matchingNames(folder, prefix);
  if (names.empty()) return completion;

  // A single match is its own shared start, so it is completed in full. The text is copied here,
  // before the names are moved into the candidates.
  std::string completed = std::string(answer.substr(0, nameStart)) + std::string(folderPart) +
                          std::string(sharedStart(names));
  // An unquoted name ends at a comma, so "a" completed to "a,b.ans" becomes "\"a,b.ans", with the
  // closing quote left to the user.
  if (!quoted && completed.find(',', nameStart) != std::string::npos)
    completed.insert(nameStart, 1, '"');
  // What the line editor cannot hold is not offered.
  if (completed.size() <= kLongestEntry) completion.answer = std::move(completed);
  if (names.size() > 1) completion.candidates = std::move(names);
  return completion;
}

}  // namespace meriskad
