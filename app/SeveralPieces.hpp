#pragma once
// Whether a name given with --info or an export stands for several pieces, each with an
// output of its own under a `==> NAME <==` line: a folder, a pack or several names, even
// when only one piece is in it.

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "playlist/Playlist.hpp"

namespace meriskad {

inline bool standsForSeveralPieces(std::string_view name,
                                   const std::vector<PlaylistEntry>& entries) {
  std::error_code error;
  return entries.size() > 1 || (!entries.empty() && entries.front().member) ||
         std::filesystem::is_directory(name, error);
}

}  // namespace meriskad
