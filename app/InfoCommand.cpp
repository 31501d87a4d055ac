#include "app/InfoCommand.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/InfoJson.hpp"
#include "app/JobPool.hpp"
#include "app/PackReadLocks.hpp"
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
ArtDetails detailsOf(const PlaylistEntry& entry, const Options& options, PackReadLocks& packs) {
  const std::unique_lock reading = packs.lockFor(entry);
  try {
    RecordTable table;
    return loadEntry(table, entry, {}, LoadRequest{options.format, options.width});
  } catch (const LoadFailure&) {
    if (entry.member || entry.standardInput) throw;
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
  // Each piece is told on a worker of its own and printed in the pieces' order, as soon as
  // the pieces before it are.
  struct Told {
    std::optional<std::string> text;
    std::optional<LoadFailure> failure;  // when the piece cannot be read
    bool ready = false;                  // set under runJobs's lock
  };
  std::vector<Told> told(entries.size());
  std::size_t printed = 0;
  PackReadLocks packs;
  int failures = 0;
  bool first = true;
  runJobs(
      entries.size(), options.jobs.value_or(coreCount()),
      [&](std::size_t piece) {
        const PlaylistEntry& entry = entries[piece];
        try {
          const ArtDetails details = detailsOf(entry, options, packs);
          told[piece].text = options.json ? infoJson(entry.name, entry.path, details, ice) + '\n'
                                          : infoText(describeArt(details, ice));
        } catch (const LoadFailure& failure) {
          told[piece].failure = failure;
        }
      },
      [&](std::size_t piece) {
        told[piece].ready = true;
        for (; printed < told.size() && told[printed].ready; ++printed) {
          const PlaylistEntry& entry = entries[printed];
          if (told[printed].failure) {
            err << cannotReadMessage(several ? entry.name : name, *told[printed].failure);
            ++failures;
            continue;
          }
          if (several && !options.json)
            out << (first ? "" : "\n") << "==> " << cp437TextToUtf8(entry.name) << " <==\n";
          out << *std::exchange(told[printed].text, std::nullopt);
          first = false;
        }
      });
  out << std::flush;
  if (!out) return kExitFailure;
  return failures == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace meriskad
