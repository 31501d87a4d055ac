#pragma once
// The runs that take the art elsewhere instead of showing it: its text to standard
// output, its picture as a PNG, its replay as an asciicast. They need no terminal,
// play no title and wait for nothing.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "art/PaceValue.hpp"
#include "export/PictureFont.hpp"
#include "export/TextDump.hpp"

namespace meriskad {

struct ExportRequest {
  std::string artName;
  std::optional<DumpColours> dump;               // to `out`
  std::optional<std::filesystem::path> pngFile;  // "-": standard output
  std::optional<std::filesystem::path> fontFile;
  std::optional<std::filesystem::path> castFile;  // "-": standard output
  PaceValue pace;                                 // the recorded replay's
  bool trueColour = true;                         // the recorded replay's colours
  std::filesystem::path fontDirectory = kConsoleFontDirectory;
};

// Does every export asked for, the dump on `out` and messages on `errors` (each line
// begins with "meriskad: "); returns the exit status: 0, or 1 when the art cannot be
// read, the font cannot be used or an output cannot be written.
int runExports(const ExportRequest& request, std::ostream& out, std::ostream& errors);

}  // namespace meriskad
