#include "app/Viewer.hpp"

#include <sysexits.h>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/CommandLine.hpp"
#include "app/ErrorMode.hpp"
#include "app/ExitStatus.hpp"
#include "app/Goodbye.hpp"
#include "app/PackDescription.hpp"
#include "app/ViewerPictures.hpp"
#include "art/ArtInfo.hpp"
#include "art/ArtLoader.hpp"
#include "art/LoadFailure.hpp"
#include "art/RecordTable.hpp"
#include "console/Console.hpp"
#include "console/PrintableText.hpp"
#include "playlist/PackMemberNames.hpp"
#include "playlist/PieceSummaries.hpp"
#include "playlist/Playlist.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/EndMenu.hpp"
#include "screens/GoodbyeClearing.hpp"
#include "screens/LoadPrompt.hpp"
#include "screens/PaceValue.hpp"
#include "screens/PieceList.hpp"
#include "screens/StatusBar.hpp"
#include "title/Title.hpp"

namespace meriskad {

namespace {

class Viewer {
 public:
  explicit Viewer(Console& console, ViewerPictures* pictures = nullptr)
      : console_(console), pictures_(pictures) {}

  // What the run ended with, once run has ended it.
  int exitStatus() const { return exitStatus_; }
  // What the playlists of the run left out to stay bounded.
  const LeftOut& leftOut() const { return leftOut_; }

  [[noreturn]] void run(const Options& options) {
    const std::string fileName = joinedFileName(options.names);
    if (fileName.empty()) {
      exitStatus_ = kExitFailure;
      missingFileName(console_);
    }
    slideshow_ = options.slideshow;
    loop_ = options.loop;
    recursive_ = options.recursive;
    instant_ = options.instant;
    errorMode_ = ErrorMode::fatalLoadError;
    ice_ = options.ice;
    guarded([&] {
      // --format and --width speak of the files named with them, not of those loaded later.
      request_ = LoadRequest{options.format, options.width};
      playlist_ = Playlist(
          entriesFromWords(
              fileName, options.names, recursive_, [this] { return interrupted(); }, &leftOut_),
          loop_);
      loadCurrent();
      // `?` and F1 at the title's prompt show the replay's keys before it starts.
      if (options.showTitle)
        playTitle(console_, [this](const KeyString& key) {
          if (!asksForKeyHelp(key)) return false;
          showStatusBar(console_);
          return true;
        });
      pace_ = options.paceSteps ? PaceValue::withSteps(*options.paceSteps)
                                : PaceValue(PaceValue::kStart);
      console_.clearScreen();
      showStatusBar(console_);
    });
    // --list: the list first, where there is a list; Escape there ends the run.
    Step step = options.list && playlist_.size() > 1 ? Step::firstList : Step::replay;
    for (;;) {
      if (!guarded([&] { step = perform(step); })) step = afterFailure();
    }
  }

 private:
  // chosen: the piece chosen in the list, from its start.
  enum class Step { replay, prompt, next, previous, chosen, firstList };

  Step perform(Step step) {
    switch (step) {
      case Step::prompt:
        promptForFile();
        return Step::replay;
      case Step::next:
      case Step::previous:
        moveThroughPlaylist(step == Step::next);
        return Step::replay;
      case Step::chosen:
        moveTo(chosen_);
        return Step::replay;
      case Step::firstList:
        if (showList()) return Step::chosen;
        clearForGoodbye(console_);
        showGoodbye(console_);
      case Step::replay:
        break;
    }
    const DeviceModes modes = replayModesFor(details_, ice_);
    if (pictures_) pictures_->fitTo(details_);
    const ReplayWalk walk = walkOf(table_, details_, modes);
    switch (replayArt(console_, walk, pace_, modes, ReplayExtras{instant_, listKey()})) {
      case PassOutcome::loadFile:
        return Step::prompt;
      case PassOutcome::quit:
        showGoodbye(console_);
      case PassOutcome::listChoice:
        return Step::chosen;
      case PassOutcome::completed:
        break;
    }
    switch (showEndMenu(console_, describeArt(details_, ice_), place(), moveOnAt(), listKey())) {
      case EndMenuChoice::again:
        return Step::replay;
      case EndMenuChoice::loadFile:
        return Step::prompt;
      case EndMenuChoice::quit:
        showGoodbye(console_);
      case EndMenuChoice::next:
        return Step::next;
      case EndMenuChoice::previous:
        return Step::previous;
      case EndMenuChoice::timeUp:
        return slideshowGoesOn();
      case EndMenuChoice::listChoice:
        return Step::chosen;
    }
    return Step::replay;
  }

  // The slideshow after an end menu's wait: the next entry, over again from the start of
  // a ring of one, or the end of the run after the last.
  Step slideshowGoesOn() {
    if (playlist_.hasNext()) return Step::next;
    if (loop_) {
      console_.closeAllStreams();
      return Step::replay;
    }
    clearForGoodbye(console_);
    showGoodbye(console_);
  }

  // Where the end menu stands in a playlist; nothing for a single file, whose menu stays plain.
  std::optional<PlaylistPlace> place() const {
    if (playlist_.size() < 2) return std::nullopt;
    return PlaylistPlace{playlist_.position() + 1, playlist_.size(), playlist_.current().name,
                         playlist_.hasNext(), playlist_.hasPrevious()};
  }

  std::optional<TimePoint> moveOnAt() {
    if (!slideshow_) return std::nullopt;
    return console_.now() + *slideshow_;
  }

  void loadCurrent() {
    details_ = loadEntry(
        table_, playlist_.current(), [this] { return interrupted(); }, request_);
    shown_ = playlist_.position();
    failuresInARow_ = 0;
  }

  void moveThroughPlaylist(bool forward) {
    moving_ = forward ? Step::next : Step::previous;
    playlist_.step(forward);
    loadMoved();
    moving_.reset();
  }

  void moveTo(std::size_t position) {
    playlist_.moveTo(position);
    loadMoved();
  }

  void loadMoved() {
    console_.closeAllStreams();
    loadCurrent();
    console_.moveCursor(1, 1);
    console_.setColour(0, 0);
  }

  // F and F2 in a playlist of more than one entry: its list, read the first time it is
  // wanted and kept while the playlist is.
  ShowList listKey() {
    if (playlist_.size() < 2) return {};
    return [this] { return showList(); };
  }

  // True when a piece was chosen: it is in chosen_.
  bool showList() {
    if (!listed_) {
      const std::vector<ArtSummary> summaries = summariesOf(playlist_);
      listed_.emplace();
      for (std::size_t i = 0; i < summaries.size(); ++i)
        listed_->push_back({playlist_.entries()[i].name, summaries[i]});
      description_ = packDescription(playlist_);
    }
    const std::optional<std::size_t> chosen =
        showPieceList(console_, *listed_, playlist_.position(), description_);
    if (chosen) chosen_ = *chosen;
    return chosen.has_value();
  }

  // After a recoverable failure: a move through the playlist goes on the same way past the
  // entry that failed, while there are entries it has not tried; anything else, and a move
  // that has nowhere left to go, leads to the prompt, the playlist back where the art shown is.
  Step afterFailure() {
    const std::optional<Step> moving = std::exchange(moving_, std::nullopt);
    if (!moving) return Step::prompt;
    const bool forward = *moving == Step::next;
    if (++failuresInARow_ < playlist_.size() - 1 &&
        (forward ? playlist_.hasNext() : playlist_.hasPrevious()))
      return *moving;
    playlist_.moveTo(shown_);
    failuresInARow_ = 0;
    return Step::prompt;
  }

  // Returns when the next replay is due: after an empty answer or a successful load. What
  // the answer names becomes the playlist: one file, a folder, a pack or one of its members.
  void promptForFile() {
    const std::string name = askForFileName(console_, packMemberNames);
    if (name.empty()) return;
    // From the first name given on, no failure ends the run, this load's included.
    errorMode_ = ErrorMode::recoverableLoadError;
    details_ = loadAfterPrompt(console_, [&] {
      Playlist named(entriesNamed(
                         name, recursive_, [this] { return interrupted(); }, &leftOut_),
                     loop_);
      ArtDetails details = loadEntry(table_, named.current(), [this] { return interrupted(); });
      playlist_ = std::move(named);
      listed_.reset();
      shown_ = 0;
      failuresInARow_ = 0;
      return details;
    });
  }

  // Asked during a load: does what signals asked for, and abandons the load on Ctrl+C.
  bool interrupted() { return console_.serviceSignals(); }

  // A failed load abandons the work in progress and runs the handler the ErrorMode
  // names; false when it did. Only loads fail so: anything else thrown, a misuse of the
  // console (ConsoleFailure) included, is a fault of the program, which no handler hides
  // (see runViewer).
  template <typename Work>
  bool guarded(Work&& work) {
    try {
      work();
      return true;
    } catch (const LoadFailure&) {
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
  ViewerPictures* pictures_ = nullptr;
  IceColours ice_ = IceColours::asRecorded;
  LoadRequest request_;
  PaceValue pace_;
  Playlist playlist_;
  std::size_t shown_ = 0;  // the playlist's entry whose art the table holds
  std::optional<Step> moving_;
  std::size_t failuresInARow_ = 0;
  std::optional<std::chrono::seconds> slideshow_;
  bool loop_ = false;
  bool recursive_ = false;
  bool instant_ = false;
  // The list of the playlist and the pack's own words, once the list was shown.
  std::optional<std::vector<ListedPiece>> listed_;
  std::optional<CellBox> description_;
  std::size_t chosen_ = 0;
  ErrorMode errorMode_ = ErrorMode::fatalLoadError;
  int exitStatus_ = kExitSuccess;
  LeftOut leftOut_;
};

// Gives the terminal back as it was found, then names the fault on standard error.
int endAfterFault(Console& console, std::string_view what) {
  try {
    console.endProgram();
  } catch (const ProgramEnded&) {
  } catch (...) {
    // The fault broke the console too: naming it is all that is left.
  }
  // The description may quote outside text.
  std::cerr << "meriskad: internal error: " << printableText(what) << '\n';
  return EX_SOFTWARE;
}

}  // namespace

int runViewer(const Options& options, Platform& platform) {
  Console console(platform, options.colours);
  const std::unique_ptr<ViewerPictures> pictures = picturesFor(options, platform, std::cerr);
  if (pictures) console.showAsPictures(pictures->pictures());
  return runViewer(options, console, pictures.get());
}

int runViewer(const Options& options, Console& console, ViewerPictures* pictures) {
  Viewer viewer(console, pictures);
  try {
    viewer.run(options);
  } catch (const ProgramEnded&) {
    // Said once the terminal is given back, where it cannot spoil the picture.
    for (const std::string& note : leftOutNotes(viewer.leftOut()))
      std::cerr << "meriskad: " << note << '\n';
    return console.endedByStop() ? kExitSuccess : viewer.exitStatus();
  } catch (const std::exception& fault) {
    return endAfterFault(console, fault.what());
  } catch (const ConsoleFailure& fault) {
    return endAfterFault(console, fault.what);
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
