#include "title/Title.hpp"

#include <chrono>
#include <string>
#include <string_view>

#include "console/Console.hpp"
#include "title/TitleSequence.hpp"

namespace meriskad {
namespace {

constexpr std::string_view kNotice = "If you did not see the piece of art...you're fucked!";
constexpr std::string_view kContinuePrompt = "Strike Any Key To Continue...";
constexpr std::size_t kNoticeEraseWidth = 55;
constexpr int kKeyWaitPolls = 4000;
constexpr std::chrono::milliseconds kPollLength{1};

void playAnimation(Console& console) {
  console.clearScreen();
  console.openConsoleStream();
  for (const TitleStep& step : kTitleSequence) {
    console.streamWriteLine(step.chunk);
    if (step.pause > Seconds::zero()) console.pauseSeconds(step.pause);
  }
  console.closeConsoleStream();
}

void showNotice(Console& console) {
  console.setColour(7, 0);
  console.moveCursor(25, 16);
  console.writeText(kNotice);
  console.pauseSeconds(std::chrono::seconds(3));
  console.moveCursor(25, 16);
  console.writeText(std::string(kNoticeEraseWidth, ' '));
  console.setColour(14);
  console.moveCursor(25, 28);
  console.writeText(kContinuePrompt);
}

// The limit is a count of polls, each standing for a millisecond's wait for a key. The
// count is kept as one wait of the whole length, which a key ends at once: the prompt
// neither spins the processor nor delays the key that ends it.
void waitForAnyKey(Console& console, const KeyHelp& keyHelp) {
  const TimePoint deadline = console.now() + kKeyWaitPolls * kPollLength;
  while (console.waitForKeyUntil(deadline)) {
    // The key that ends the wait is consumed.
    const KeyString key = console.pollKey();
    if (!keyHelp || !keyHelp(key)) return;
  }
}

}  // namespace

void playTitle(Console& console, const KeyHelp& keyHelp) {
  playAnimation(console);
  showNotice(console);
  waitForAnyKey(console, keyHelp);
}

}  // namespace meriskad
