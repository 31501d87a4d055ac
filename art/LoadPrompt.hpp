#pragma once
// The load prompt on row 24, and the report of a failed load that leads back to it.

#include <string>
#include <string_view>

#include "app/ErrorMode.hpp"

namespace meriskad {

class Console;
class RecordTable;

inline constexpr std::string_view kFilenamePrompt = "Filename? ";
inline constexpr std::string_view kLoadErrorText =
    "ERROR: Incorrect Filename                                  ";
static_assert(kLoadErrorText.size() == 59);

// Asks for a file name and, for a non-empty one, loads it (which may throw the
// load failure to the caller). Returns when the next replay is due.
void promptForFile(Console& console, RecordTable& table, ErrorMode& errorMode);

// Reports a failure on row 24, beeps, waits four seconds and erases the report.
void recoverableLoadError(Console& console);

// The file name in an answer: leading blanks skipped; a leading double quote takes
// the text up to the next one (or the rest); otherwise up to the first comma.
std::string fileNameFromAnswer(std::string_view answer);

}  // namespace meriskad
