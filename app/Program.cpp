#include "app/Program.hpp"

#include <fcntl.h>
#include <sysexits.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <new>

#include "app/ExitStatus.hpp"
#include "app/ExportRun.hpp"
#include "app/InfoCommand.hpp"
#include "app/TerminalReport.hpp"
#include "app/Viewer.hpp"
#include "art/LoadFailure.hpp"
#include "console/LocaleCharset.hpp"
#include "console/PosixPlatform.hpp"
#include "console/TerminalProfile.hpp"
#include "console/UniqueFd.hpp"
#include "playlist/StandardInput.hpp"

namespace meriskad {

namespace {

bool artOnStandardInput(const Options& options) {
  return std::find(options.names.begin(), options.names.end(), kStandardInputName) !=
         options.names.end();
}

// Where the keys come from: standard input, or the controlling terminal when standard
// input is the art, as less and more do (-1 when there is none).
class Keyboard {
 public:
  explicit Keyboard(const Options& options) {
    if (artOnStandardInput(options) && isatty(STDIN_FILENO) != 1) {
      terminal_.reset(open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
      fd_ = terminal_.get();
    }
  }
  int get() const { return fd_; }
  bool isTerminal() const { return fd_ >= 0 && isatty(fd_) == 1; }

 private:
  UniqueFd terminal_;
  int fd_ = STDIN_FILENO;
};

}  // namespace

int viewOnTerminal(const Options& options, Platform& terminal) {
  return options.castFile ? runRecordedViewer(options, terminal, std::cerr)
                          : runViewer(options, terminal);
}

namespace {

// What a run that never takes the terminal ends with: out of memory is a fault of the
// program's like any other (status 70), said on standard error, never an abort.
template <typename Run>
int withoutTheTerminal(Run&& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    std::cerr << "meriskad: internal error: out of memory\n";
    return EX_SOFTWARE;
  }
}

}  // namespace

int runProgram(const Options& options, const ViewerOnTerminal& view) {
  // --info prints and ends before the terminal is taken over.
  if (options.showInfo)
    return withoutTheTerminal([&] { return printArtInfo(options, std::cout, std::cerr); });
  const Keyboard keyboard(options);
  const bool terminalAttached = keyboard.isTerminal() && isatty(STDOUT_FILENO) == 1;
  // What the terminal is, read once: the exports' --colors=auto goes by it too.
  const TerminalProfile terminal = readTerminalProfile();
  if (onlyExports(options, terminalAttached)) {
    return withoutTheTerminal([&] {
      return runExports(options, std::cout, std::cerr,
                        {kConsoleFontDirectory, terminal, isatty(STDERR_FILENO) == 1});
    });
  }
  // Without a terminal to read keys from, nobody could stop the replay or leave the end menu.
  if (!keyboard.isTerminal()) {
    std::cerr << (artOnStandardInput(options) ? "meriskad: no terminal to read keys from\n"
                                              : "meriskad: standard input is not a terminal\n");
    return kExitUsageError;
  }
  if (options.showTerminal) {
    // Asked on the keyboard's terminal, so that the findings can go to a file or a pipe.
    PosixPlatform asking(keyboard.get(), keyboard.get(), terminal);
    reportTerminal(options, asking, std::cout);
    return kExitSuccess;
  }
  // Read while Ctrl+C still ends the process: once the terminal is taken it is only a key.
  if (artOnStandardInput(options)) {
    try {
      static_cast<void>(standardInputArt());
    } catch (const LoadFailure&) {
      // The viewer's own load of it fails and says so.
    }
  }
  // The terminal gets UTF-8 whatever the locale says; a different one is named once.
  if (!localeIsUtf8()) std::cerr << kLocaleNotUtf8Notice << std::endl;
  PosixPlatform platform(keyboard.get(), STDOUT_FILENO, terminal);
  platform.endProcess(view(options, platform));
}

}  // namespace meriskad
