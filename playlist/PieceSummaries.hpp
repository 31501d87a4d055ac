#pragma once
// What a list of a playlist tells of each entry, read without loading it: a file's first
// bytes and its SAUCE tail by two reads at their places, a pack's member decompressed into
// memory (at most kMaxMemberBytes) for its own.

#include <vector>

#include "art/ArtSummary.hpp"
#include "playlist/Playlist.hpp"

namespace meriskad {

// An entry that cannot be read is summed up as empty: no record, no bytes.
[[nodiscard]] ArtSummary summaryOf(const PlaylistEntry& entry);

// Every entry's, in the playlist's order.
[[nodiscard]] std::vector<ArtSummary> summariesOf(const Playlist& playlist);

}  // namespace meriskad
