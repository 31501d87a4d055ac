/*
 * Gets a file name on row 24 and sees it through to a load: the answer is edited, cut down to one
 * name, then the prompt is erased and the streams closed before the load runs. A load that throws
 * skips the cursor and colour set for the replay; recoverableLoadError reports a failure on the
 * same row.
 */
#include "screens/LoadPrompt.hpp"

#include <cstdlib>

#include "art/ArtLoader.hpp"
#include "console/ClockTicks.hpp"
#include "console/Console.hpp"
#include "screens/FileNameCompletion.hpp"
#include "screens/LineEditor.hpp"

namespace meriskad {

std::string fileNameFromAnswer(std::string_view answer) {
  const std::size_t start = answer.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  answer.remove_prefix(start);
  // `a.ans, 2` gives `a.ans`, while `"a,b.ans"` keeps its comma.
  if (answer.front() == '"') {
    answer.remove_prefix(1);
    // An unclosed quote takes the rest of the answer.
    return std::string(answer.substr(0, answer.find('"')));
  }
  return std::string(answer.substr(0, answer.find(',')));
}

std::string askForFileName(Console& console, const PackMemberNames& members) {
  const char* const homeVariable = std::getenv("HOME");
  const std::string home = homeVariable != nullptr ? homeVariable : "";
  console.setColour(15, 0);
  console.moveCursor(24, 3);
  const std::string answer = readLine(
      console, kFilenamePrompt,
      [&home, &members](std::string_view line) { return completeFileName(line, home, members); });
  // Expanded only after blanks and quote are stripped, since `~` counts only at the start of the
  // name.
  std::string name = expandHome(fileNameFromAnswer(answer), home);
  if (name.empty()) console.closeAllStreams();
  return name;
}

ArtDetails loadAfterPrompt(Console& console, const std::function<ArtDetails()>& load) {
  console.moveCursor(24, 3);
  console.writeText(std::string(40, ' '));
  console.closeAllStreams();
  console.dropScrolledOffRows();
  ArtDetails details = load();
  console.moveCursor(1, 1);
  console.setColour(0, 0);
  return details;
}

ArtDetails loadNamedFile(Console& console, RecordTable& table, std::string_view name) {
  return loadAfterPrompt(console, [&] {
    // A Ctrl+C while a pipe keeps the load waiting abandons it; the stop is then carried out.
    return loadArtFile(table, name, [&console] { return console.serviceSignals(); });
  });
}

void recoverableLoadError(Console& console) {
  console.closeAllStreams();
  console.setColour(4, 0);
  console.moveCursor(24, 3);
  console.writeText(kLoadErrorText);
  console.playTone(110, Ticks(4));
  console.pauseSeconds(std::chrono::seconds(4));
  console.moveCursor(24, 3);
  // Fifty blanks cover the 25 visible characters of the report; the rest of its 59 are blanks
  // already.
  console.writeText(std::string(50, ' '));
}

}  // namespace meriskad
