#include "app/InfoCommand.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/InfoJson.hpp"
#include "app/RunMessages.hpp"
#include "app/SeveralPieces.hpp"
#include "art/ArtInfo.hpp"
#include "art/ArtLoader.hpp"
#include "art/LoadFailure.hpp"
#include "console/PrintableText.hpp"
#include "playlist/Playlist.hpp"

namespace meriskad {

namespace {

// A load tells the format too; a file that does not load (empty, or not what its format
// says) still has its record told. LoadFailure when not even that can be read.
ArtDetails detailsOf(const PlaylistEntry& entry, const Options& options) {
  try {
    RecordTable table;
    return loadEntry(table, entry, {}, LoadRequest{options.format, options.width});
  } catch (const LoadFailure&) {
    if (entry.member || entry.bytes) throw;
  }
  return inspectArtFile(entry.path);
}

}  // namespace

int printArtInfo(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string name = joinedFileName(options.names);
  if (name.empty()) {
    err << missingNameMessage("--info");
    return kExitUsageError;
  }
  std::vector<PlaylistEntry> entries;
  try {
    entries = entriesFromWords(name, options.names, options.recursive);
  } catch (const LoadFailure& failure) {
    err << cannotReadMessage(name, failure);
    return kExitFailure;
  }
  const bool several = standsForSeveralPieces(name, entries);
  const IceColours ice = options.ice;
  int failures = 0;
  bool first = true;
  for (const PlaylistEntry& entry : entries) {
    std::optional<ArtDetails> details;
    try {
      details = detailsOf(entry, options);
    } catch (const LoadFailure& failure) {
      err << cannotReadMessage(several ? entry.name : name, failure);
      ++failures;
      continue;
    }
    if (options.json) {
      out << infoJson(entry.name, entry.path, *details, ice) << '\n';
    } else {
      if (several) out << (first ? "" : "\n") << "==> " << cp437TextToUtf8(entry.name) << " <==\n";
      out << infoText(describeArt(*details, ice));
    }
    first = false;
  }
  out << std::flush;
  if (!out) return kExitFailure;
  return failures == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace meriskad
