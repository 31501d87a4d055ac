#pragma once
// The load prompt on row 24, and the report of a failed load that leads back to it.

#include <functional>
#include <string>
#include <string_view>

#include "screens/FileNameCompletion.hpp"

namespace meriskad {

class Console;
class RecordTable;
struct ArtDetails;

inline constexpr std::string_view kFilenamePrompt = "Filename? ";
inline constexpr std::string_view kLoadErrorText =
    "ERROR: Incorrect Filename                                  ";
static_assert(kLoadErrorText.size() == 59);

// Asks for a file name on row 24 and returns the name in the answer. An empty one
// means there is nothing to load: the streams are closed for the replay that follows.
// Tab completes names of files, and of the members of a pack where `members` tells them.
[[nodiscard]] std::string askForFileName(Console& console, const PackMemberNames& members = {});

// Erases the prompt and loads the named file into table, which may throw the load
// failure to the caller; then the replay that follows starts from the top-left. Returns
// what the load learnt of the file.
ArtDetails loadNamedFile(Console& console, RecordTable& table, std::string_view name);
// The same around any load: `load` runs with the prompt erased and the streams closed.
ArtDetails loadAfterPrompt(Console& console, const std::function<ArtDetails()>& load);

// Reports a failure on row 24, beeps, waits four seconds and erases the report.
void recoverableLoadError(Console& console);

// The file name in an answer: leading blanks skipped; a leading double quote takes
// the text up to the next one (or the rest); otherwise up to the first comma.
[[nodiscard]] std::string fileNameFromAnswer(std::string_view answer);

}  // namespace meriskad
