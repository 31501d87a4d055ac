#include "app/Viewer.hpp"

#include <sysexits.h>

#include <exception>
#include <iostream>
#include <string>

#include "app/CommandLine.hpp"
#include "app/ErrorMode.hpp"
#include "app/ExitStatus.hpp"
#include "app/Goodbye.hpp"
#include "app/IceChoice.hpp"
#include "art/ArtInfo.hpp"
#include "art/ArtLoader.hpp"
#include "art/LoadFailure.hpp"
#include "art/LoadPrompt.hpp"
#include "art/PaceValue.hpp"
#include "art/PacedDisplay.hpp"
#include "art/RecordTable.hpp"
#include "art/StatusBar.hpp"
#include "console/Console.hpp"
#include "title/Title.hpp"

namespace meriskad {

namespace {

class Viewer {
 public:
  explicit Viewer(Console& console) : console_(console) {}

  // What the run ended with, once run has ended it.
  int exitStatus() const { return exitStatus_; }

  [[noreturn]] void run(const Options& options) {
    const std::string fileName = joinedFileName(options.names);
    if (fileName.empty()) {
      exitStatus_ = kExitFailure;
      missingFileName(console_);
    }
    errorMode_ = ErrorMode::fatalLoadError;
    ice_ = iceColoursFor(options.ice);
    guarded([&] {
      details_ = loadArtFile(table_, fileName, [this] { return console_.serviceSignals(); });
      if (options.showTitle) playTitle(console_);
      pace_ = options.paceSteps ? PaceValue::withSteps(*options.paceSteps)
                                : PaceValue(PaceValue::kStart);
      console_.clearScreen();
      showStatusBar(console_);
    });
    Step step = Step::replay;
    for (;;) {
      // After a recoverable failure the prompt asks again.
      if (!guarded([&] { step = perform(step); })) step = Step::prompt;
    }
  }

 private:
  enum class Step { replay, prompt };

  Step perform(Step step) {
    if (step == Step::prompt) {
      promptForFile();
      return Step::replay;
    }
    switch (replayArt(console_, table_, pace_, replayModesFor(details_, ice_))) {
      case PassOutcome::loadFile:
        return Step::prompt;
      case PassOutcome::quit:
        showGoodbye(console_);
      case PassOutcome::completed:
        break;
    }
    switch (showEndMenu(console_, describeArt(details_, ice_))) {
      case EndMenuChoice::again:
        return Step::replay;
      case EndMenuChoice::loadFile:
        return Step::prompt;
      case EndMenuChoice::quit:
        showGoodbye(console_);
    }
    return Step::replay;
  }

  // Returns when the next replay is due: after an empty answer or a successful load.
  void promptForFile() {
    const std::string name = askForFileName(console_);
    if (name.empty()) return;
    // From the first name given on, no failure ends the run, this load's included.
    errorMode_ = ErrorMode::recoverableLoadError;
    details_ = loadNamedFile(console_, table_, name);
  }

  // A failure abandons the work in progress and runs the handler the ErrorMode names;
  // false when it did. Only loads and the console fail: anything else thrown is a
  // fault of the program, which no handler hides (see runViewer).
  template <typename Work>
  bool guarded(Work&& work) {
    try {
      work();
      return true;
    } catch (const LoadFailure&) {
    } catch (const ConsoleFailure&) {
    }
    if (errorMode_ == ErrorMode::fatalLoadError) {
      exitStatus_ = kExitFailure;
      fatalLoadError(console_);
    }
    recoverableLoadError(console_);
    return false;
  }

  Console& console_;
  RecordTable table_;
  // What the load of the art in table_ learnt of its file: a failed load changes neither.
  ArtDetails details_;
  IceColours ice_ = IceColours::asRecorded;
  PaceValue pace_;
  ErrorMode errorMode_ = ErrorMode::fatalLoadError;
  int exitStatus_ = kExitSuccess;
};

ColourMode colourModeFor(ColourChoice choice, Platform& platform) {
  switch (choice) {
    case ColourChoice::sixteen:
      return ColourMode::sixteen;
    case ColourChoice::trueColour:
      return ColourMode::trueColour;
    case ColourChoice::automatic:
      break;
  }
  return platform.supportsTrueColour() ? ColourMode::trueColour : ColourMode::sixteen;
}

// Gives the terminal back as it was found, then names the fault on standard error.
int endAfterFault(Console& console, std::string_view what) {
  try {
    console.endProgram();
  } catch (const ProgramEnded&) {
  } catch (...) {
    // The fault broke the console too: naming it is all that is left.
  }
  // Only printable ASCII of the description, which may quote outside text.
  std::string shown(what);
  for (char& c : shown) {
    if (c < 32 || c > 126) c = '?';
  }
  std::cerr << "meriskad: internal error: " << shown << '\n';
  return EX_SOFTWARE;
}

}  // namespace

int runViewer(const Options& options, Platform& platform) {
  Console console(platform, colourModeFor(options.colours, platform));
  return runViewer(options, console);
}

int runViewer(const Options& options, Console& console) {
  Viewer viewer(console);
  try {
    viewer.run(options);
  } catch (const ProgramEnded&) {
    return console.endedByStop() ? kExitSuccess : viewer.exitStatus();
  } catch (const std::exception& fault) {
    return endAfterFault(console, fault.what());
  } catch (...) {
    return endAfterFault(console, "an exception of unknown type");
  }
  return viewer.exitStatus();
}

namespace {
Options named(std::string_view fileName) {
  Options options;
  if (!fileName.empty()) options.names.emplace_back(fileName);
  return options;
}
}  // namespace

int runViewer(std::string_view fileName, Platform& platform) {
  return runViewer(named(fileName), platform);
}

int runViewer(std::string_view fileName, Console& console) {
  return runViewer(named(fileName), console);
}

}  // namespace meriskad
