// The whole viewer on the simulated platform: fuzzed art, then fuzzed keys and Ctrl+C
// at fuzzed times, through the title, replays, end menus and load prompts. Every run
// ends with status 0 (1 only after the fatal message), never spins, writes only the
// renderer's own sequences, and gives the terminal back with its modes restored once,
// auto-wrap on and the cursor shown.

#include <unistd.h>

#include <fstream>

#include "app/Viewer.hpp"
#include "console/Console.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::fuzz {
namespace {

using std::chrono::seconds;
using testing::SimulatedPlatform;

constexpr std::size_t kLongestArt = 4096;
// The title plays for about 11 s before its key wait.
constexpr Nanoseconds kAfterTitle = seconds(11);
// Keys come slower than the key decoder's chunks: the viewer's pauses last seconds.
constexpr int kGapScale = 20;
constexpr int kMostSleepsInPlace = 1000;

// When the script has no more keys the terminal goes away, as when its window closes,
// rather than the simulation giving up (the viewer would take that for a failed load).
// A sleep that does not move the clock, again and again, is the viewer spinning.
class ScriptedTerminal : public SimulatedPlatform {
 public:
  void waitForInput(TimePoint deadline) override {
    try {
      SimulatedPlatform::waitForInput(deadline);
    } catch (const testing::SimulationStalled&) {
      signalAt(elapsed(), Signal::terminate);
      SimulatedPlatform::waitForInput(deadline);
    }
  }
  void sleepUntil(TimePoint deadline) override {
    sleepsInPlace_ = deadline <= now() ? sleepsInPlace_ + 1 : 0;
    check(sleepsInPlace_ < kMostSleepsInPlace, "the viewer spins on a deadline already past");
    SimulatedPlatform::sleepUntil(deadline);
  }

 private:
  int sleepsInPlace_ = 0;
};

// Byte 3 is Ctrl+C, which the terminal turns into SIGINT.
void typeScript(ScriptedTerminal& terminal, std::string_view keys) {
  Nanoseconds at = kAfterTitle;
  terminal.typeAt(at, " ");
  for (const TypedChunk& chunk : readTypedChunks(keys)) {
    at += chunk.gap * kGapScale;
    std::string bytes = chunk.bytes;
    for (std::size_t c = bytes.find('\x03'); c != std::string::npos; c = bytes.find('\x03')) {
      terminal.signalAt(at, SimulatedPlatform::Signal::interrupt);
      bytes.erase(c, 1);
    }
    terminal.typeAt(at, bytes);
  }
}

// One art file per process, rewritten for each input and removed at exit.
class ArtFile {
 public:
  ArtFile() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir != nullptr ? dir : "/tmp") + "/meriskad-fuzz-viewer-" +
            std::to_string(::getpid()) + ".ans";
  }
  ~ArtFile() { ::unlink(path_.c_str()); }
  const std::string& holding(std::string_view art) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(art.data(), static_cast<std::streamsize>(art.size()));
    return path_;
  }

 private:
  std::string path_;
};

}  // namespace

// The first two bytes give the art's length, the third the colour mode; the art
// follows, and the rest is the keys.
void viewerOneInput(std::string_view data) {
  ChoiceReader header(data);
  const std::size_t wanted = static_cast<std::size_t>(header.byte()) << 8 | header.byte();
  const bool trueColour = (header.byte() & 1) != 0;
  const std::string_view rest = data.substr(std::min<std::size_t>(3, data.size()));
  const std::string_view art = rest.substr(0, std::min(wanted % (kLongestArt + 1), rest.size()));

  ScriptedTerminal terminal;
  terminal.setTrueColour(trueColour);
  typeScript(terminal, rest.substr(art.size()));
  static ArtFile file;
  const std::string& path = file.holding(art);
  int status = -1;
  {
    Console console(terminal);
    status = runViewer(path, console);
  }
  // 1 only for a run that a fatal message ended: a first load that failed.
  check(status == 0 || status == 1, "exit status other than 0 or 1");
  check(status == 0 || terminal.output().find("ERROR: Incorrect Filename.") != std::string::npos,
        "exit status 1 without the fatal message");
  check(terminal.modesRestored() == 1, "terminal modes not restored exactly once");
  if (const auto foreign = test::findForeignSequence(terminal.output())) fail(foreign->c_str());
  test::VtermScreen screen;
  screen.feed(terminal.output());
  check(screen.autoWrap() && screen.cursorVisible(), "terminal left without auto-wrap or cursor");
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::viewerOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
