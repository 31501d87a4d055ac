/*
 * Finds the playlist entry that describes a pack and renders the top of it into a box of cells.
 * The entry is loaded, drawn either from its decoded picture or by walking its records, then
 * clipped to the box. A missing entry and a failed load both end in an empty optional.
 */
#include "app/PackDescription.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "art/LoadFailure.hpp"
#include "art/RecordTable.hpp"
#include "export/ArtPicture.hpp"
#include "screens/ArtReplay.hpp"

namespace meriskad {

namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// The last part of an entry's name: a member may sit in a folder of its pack.
std::string baseName(const PlaylistEntry& entry) {
  // Either separator ends a folder, so DOCS\FILE_ID.DIZ gives file_id.diz.
  const std::size_t slash = entry.name.find_last_of("/\\");
  return lowerCase(slash == std::string::npos ? entry.name : entry.name.substr(slash + 1));
}

}  // namespace

std::optional<std::size_t> describingEntry(const Playlist& playlist) {
  const std::vector<PlaylistEntry>& entries = playlist.entries();
  const auto find = [&](auto matches) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (matches(baseName(entries[i]))) return i;
    return std::nullopt;
  };
  if (const auto diz = find([](const std::string& name) { return name == "file_id.diz"; }))
    return diz;
  // The extension is the outer loop, so playlist order counts only among equal extensions: with
  // a.txt listed before b.nfo, b.nfo is chosen.
  for (const std::string_view extension : {".nfo", ".txt"}) {
    if (const auto found = find([&](const std::string& name) { return name.ends_with(extension); }))
      return found;
  }
  return std::nullopt;
}

std::optional<CellBox> packDescription(const Playlist& playlist) {
  const std::optional<std::size_t> entry = describingEntry(playlist);
  if (!entry) return std::nullopt;
  RecordTable table;
  ArtDetails details;
  try {
    details = loadEntry(table, playlist.entries()[*entry]);
  } catch (const LoadFailure&) {
    return std::nullopt;
  }
  const DeviceModes modes = replayModesFor(details, IceColours::asRecorded);
  const ArtPicture art = details.picture
                             ? ArtPicture(*details.picture, modes)
                             : ArtPicture(ReplayWalk(table, details.extendedColours), modes);
  const CellGrid rows = art.rows();
  CellBox box{{1, 1}, kScreenColumns, {}};
  const int shownRows = std::min(rows.rows(), kScreenRows - 1);
  // Default cells first: rows narrower than the box keep them on the right, while the copy below
  // cuts wider ones. Rows count from 1, so with 80 columns row 3 starts at cell 160.
  box.cells.assign(static_cast<std::size_t>(shownRows * kScreenColumns), Cell{});
  for (int row = 1; row <= shownRows; ++row) {
    const std::span<const Cell> cells = rows.row(row);
    std::copy_n(cells.begin(), std::min<std::size_t>(cells.size(), kScreenColumns),
                box.cells.begin() + (row - 1) * kScreenColumns);
  }
  return box;
}

}  // namespace meriskad
