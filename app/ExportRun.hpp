#pragma once
// The runs that take the art elsewhere: its text on standard output (--dump), its
// picture as a PNG (--png) and its replay as an asciicast (--cast). The first two and
// a recording without a terminal need no terminal, play no title and wait for nothing.

#include <filesystem>
#include <ostream>

#include "app/Options.hpp"
#include "console/Platform.hpp"
#include "export/PictureFont.hpp"

namespace meriskad {

// What the machine says beside the command line.
struct ExportSettings {
  std::filesystem::path fontDirectory = kConsoleFontDirectory;
  // The terminal the run was started on, which --colors=auto goes by.
  TerminalProfile terminal;
  // Standard error is a terminal: a collection's export shows a bar of its progress there.
  bool progressBar = false;
};

// Whether the options ask for exports alone: --dump or --png, or --cast with no terminal
// to view the art on (or into standard output).
bool onlyExports(const Options& options, bool terminalAttached);

// Every export the options ask for, the dump on `out`, messages on `errors` (each line
// begins with "meriskad: "). The pieces of a collection are exported on options.jobs
// threads, each piece's messages whole, with a line that sums the run up at the end.
// Returns the exit status: 0, or 1 when an art cannot be read, the font cannot be used
// or an output cannot be written.
int runExports(const Options& options, std::ostream& out, std::ostream& errors,
               const ExportSettings& settings = {});

// The viewer as `options` ask, on `terminal`, with every write to it recorded in
// options.castFile as it goes. Status 1 before anything is shown when the recording
// cannot be written.
int runRecordedViewer(const Options& options, Platform& terminal, std::ostream& errors);

}  // namespace meriskad
