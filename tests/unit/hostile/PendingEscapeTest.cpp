// An Escape typed in the same read as the key that ends a wait stays pending in the key
// decoder. A pause that follows must still sleep, not spin on the Escape's deadline.

#include <gtest/gtest.h>

#include "console/Console.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;

struct Spinning {};

// Counts the platform sleeps and gives up when they are far more than a pause needs.
class CountingPlatform : public SimulatedPlatform {
 public:
  void sleepUntil(TimePoint deadline) override {
    if (++sleeps_ > 1000) throw Spinning{};
    SimulatedPlatform::sleepUntil(deadline);
  }
  int sleepCount() const { return sleeps_; }

 private:
  int sleeps_ = 0;
};

TEST(PendingEscape, APauseAfterItSleepsInsteadOfSpinning) {
  // Enter then Escape, as when a name is entered and Escape struck at once; or an arrow
  // key whose bytes are still arriving.
  for (const std::string_view typed : {"\r\x1b", "\r\x1b[", "\r\x1bO"}) {
    CountingPlatform platform;
    Console console(platform);
    console.clearScreen();
    platform.type(std::string(typed));
    ASSERT_EQ(console.waitForKey(), "\r");
    const TimePoint start = platform.now();
    try {
      console.pauseSeconds(std::chrono::seconds(4));  // the pause after a failed load
    } catch (const Spinning&) {
      ADD_FAILURE() << "the pause took over " << platform.sleepCount()
                    << " sleeps without ending, after " << ::testing::PrintToString(typed);
      continue;
    }
    EXPECT_GE(platform.now() - start, 3900ms);
    EXPECT_LT(platform.sleepCount(), 10);
  }
}

}  // namespace
}  // namespace meriskad::testing
