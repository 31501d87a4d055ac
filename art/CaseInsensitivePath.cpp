/*
 * Rebuilds a path from left to right, listing the folder resolved so far to find the real spelling
 * of the next component. Each match is appended before the next lookup, so deeper folders are
 * opened under their actual names. A folder that cannot be listed counts as holding no match,
 * which ends the search.
 */
#include "art/CaseInsensitivePath.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace meriskad {
namespace {

char lowerAscii(char c) noexcept {
  // Bytes outside A to Z pass unchanged, so accented letters must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const noexcept { ::closedir(directory); }
};

// The entry of directory that best matches component, or nullopt.
std::optional<std::string> matchInDirectory(const std::string& directory,
                                            std::string_view component) {
  const std::unique_ptr<DIR, DirectoryCloser> listing(
      ::opendir(directory.empty() ? "." : directory.c_str()));
  if (!listing) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name(entry->d_name);
    if (!equalIgnoringAsciiCase(name, component)) continue;
    if (name == component) return std::string(name);
    // Reading goes on after an inexact match, since the exact spelling may still come.
    if (!best || name < *best) best = std::string(name);
  }
  return best;
}

}  // namespace

std::optional<std::string> resolveCaseInsensitive(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::string resolved;
  std::size_t start = 0;
  if (path.front() == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view component = path.substr(start, slash - start);
    if (component.empty() || component == "." || component == "..") {
      resolved.append(component);
    } else {
      // `resolved` is still empty for the first component of a relative path, and "." is listed
      // then; for "Art/X.ans" the second lookup lists "art/" if that was the match.
      std::optional<std::string> match = matchInDirectory(resolved, component);
      if (!match) return std::nullopt;
      resolved.append(*match);
    }
    if (slash == path.size()) break;
    resolved.push_back('/');
    start = slash + 1;
  }
  return resolved;
}

}  // namespace meriskad
