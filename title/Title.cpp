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

// The limit is a count of polls. Each poll first waits up to a millisecond for a
// key, which returns at once when one is typed, so the wait neither spins the
// processor nor delays the key that ends it.
void waitForAnyKey(Console& console) {
  for (int polls = 0; polls < kKeyWaitPolls;) {
    console.waitForKeyUntil(console.now() + std::chrono::milliseconds(1));
    const KeyString key = console.pollKey();
    ++polls;
    if (!key.empty()) return;
  }
}

}  // namespace

void playTitle(Console& console) {
  playAnimation(console);
  showNotice(console);
  waitForAnyKey(console);
}

}  // namespace meriskad
