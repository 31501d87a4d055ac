#pragma once
// meriskad --info FILE: what the viewer knows of the file, as plain "Name: value" lines.

#include <iosfwd>

#include "app/Options.hpp"

namespace meriskad {

// Prints the fields of the file the options name on `out` and returns the exit status:
// success, failure (with one line on `err`) when the file cannot be read, or a usage
// error when no file is named. The pieces of a collection are read on options.jobs
// threads and told in their order. The terminal's modes are never touched.
int printArtInfo(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace meriskad
