#pragma once
// A pack's own words about itself: its FILE_ID.DIZ, else its first .NFO, else its first
// .TXT, drawn as the art it is, for the list to show.

#include <optional>

#include "console/CellBox.hpp"
#include "playlist/Playlist.hpp"

namespace meriskad {

// The entry that describes the playlist's pack (or folder), if one does.
[[nodiscard]] std::optional<std::size_t> describingEntry(const Playlist& playlist);

// That entry's whole picture, its first 80 columns and 24 rows, as a box from the screen's
// top-left; nothing when there is no such entry or it cannot be read.
[[nodiscard]] std::optional<CellBox> packDescription(const Playlist& playlist);

}  // namespace meriskad
