#pragma once

#include <string>

namespace meriskad {

// The art file's name: the words after the program's name joined with single blanks
// (the nearest we get to the raw command line), then the blanks (byte 32) at its start
// dropped. Blanks inside and at the end stay; empty when no name was given.
[[nodiscard]] std::string fileNameFromArguments(int argc, const char* const* argv);

}  // namespace meriskad
