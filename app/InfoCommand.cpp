#include "app/InfoCommand.hpp"

#include <ostream>
#include <string>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/IceChoice.hpp"
#include "art/ArtInfo.hpp"
#include "art/ArtLoader.hpp"
#include "art/LoadFailure.hpp"
#include "console/PrintableText.hpp"

namespace meriskad {

int printArtInfo(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string name = joinedFileName(options.names);
  if (name.empty()) {
    err << "meriskad: --info needs a file name\nTry 'meriskad --help'.\n";
    return kExitUsageError;
  }
  ArtDetails details;
  try {
    // A load tells the format too; a file that does not load (empty, or not what its
    // format says) still has its record told.
    RecordTable table;
    details = loadArtFile(table, name, {}, LoadRequest{options.format, options.width});
  } catch (const LoadFailure&) {
    try {
      details = inspectArtFile(name);
    } catch (const LoadFailure&) {
      err << "meriskad: cannot read " << printableText(name) << "\n";
      return kExitFailure;
    }
  }
  out << infoText(describeArt(details, iceColoursFor(options.ice))) << std::flush;
  return out ? kExitSuccess : kExitFailure;
}

}  // namespace meriskad
