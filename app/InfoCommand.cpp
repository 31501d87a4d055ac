#include "app/InfoCommand.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/InfoJson.hpp"
#include "app/SeveralPieces.hpp"
#include "art/ArtInfo.hpp"
#include "art/ArtLoader.hpp"
#include "art/LoadFailure.hpp"
#include "console/PrintableText.hpp"
#include "playlist/Playlist.hpp"

namespace meriskad {

namespace {

// A load tells the format too; a file that does not load (empty, or not what its format
// says) still has its record told.
std::optional<ArtDetails> detailsOf(const PlaylistEntry& entry, const Options& options) {
  try {
    RecordTable table;
    return loadEntry(table, entry, {}, LoadRequest{options.format, options.width});
  } catch (const LoadFailure&) {
  }
  if (entry.member || entry.bytes) return std::nullopt;
  try {
    return inspectArtFile(entry.path);
  } catch (const LoadFailure&) {
    return std::nullopt;
  }
}

}  // namespace

int printArtInfo(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string name = joinedFileName(options.names);
  if (name.empty()) {
    err << "meriskad: --info needs a file name\nTry 'meriskad --help'.\n";
    return kExitUsageError;
  }
  std::vector<PlaylistEntry> entries;
  try {
    entries = entriesFromWords(name, options.names, options.recursive);
  } catch (const LoadFailure&) {
    err << "meriskad: cannot read " << printableText(name) << "\n";
    return kExitFailure;
  }
  const bool several = standsForSeveralPieces(name, entries);
  const IceColours ice = options.ice;
  int failures = 0;
  bool first = true;
  for (const PlaylistEntry& entry : entries) {
    const std::optional<ArtDetails> details = detailsOf(entry, options);
    if (!details) {
      err << "meriskad: cannot read " << printableText(several ? entry.name : name) << "\n";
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
