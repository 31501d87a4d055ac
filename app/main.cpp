#include <unistd.h>

#include <iostream>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/ExportRun.hpp"
#include "app/InfoCommand.hpp"
#include "app/Viewer.hpp"
#include "console/LocaleCharset.hpp"
#include "console/PosixPlatform.hpp"

int main(int argc, char** argv) {
  return meriskad::runCommandLine(argc, argv, [](const meriskad::Options& options) -> int {
    // --info prints and ends before the terminal is taken over.
    if (options.showInfo) return meriskad::printArtInfo(options, std::cout, std::cerr);
    const bool terminalAttached = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
    if (meriskad::onlyExports(options, terminalAttached)) {
      return meriskad::runExports(
          options, std::cout, std::cerr,
          {meriskad::kConsoleFontDirectory, meriskad::terminalSaysTrueColour()});
    }
    // The keys come from standard input: without a terminal there, nobody could stop
    // the replay or leave the end menu.
    if (isatty(STDIN_FILENO) != 1) {
      std::cerr << "meriskad: standard input is not a terminal\n";
      return meriskad::kExitUsageError;
    }
    // The terminal gets UTF-8 whatever the locale says; a different one is named once.
    if (!meriskad::localeIsUtf8()) std::cerr << meriskad::kLocaleNotUtf8Notice << std::endl;
    meriskad::PosixPlatform platform;
    platform.endProcess(options.castFile ? meriskad::runRecordedViewer(options, platform, std::cerr)
                                         : meriskad::runViewer(options, platform));
  });
}
