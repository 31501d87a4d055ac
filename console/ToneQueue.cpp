#include "console/ToneQueue.hpp"

#include <cmath>

#include "console/ClockTicks.hpp"

namespace meriskad {

ToneQueue::Tone ToneQueue::makeTone(int frequency, double durationTicks) {
  const double steps = std::max(1.0, std::nearbyint(durationTicks * 32.0));
  const double ns = steps * kNanosecondsPerTick / 32.0;
  return Tone{frequency, Nanoseconds(static_cast<Nanoseconds::rep>(ns))};
}

ToneQueue::Action ToneQueue::service(TimePoint now) {
  Action action;
  // Tones that ended while nobody looked still count from when they should have ended.
  while (playing_ && now >= playingUntil_) {
    if (waiting_.empty()) {
      playing_ = false;
      action.stop = true;
      action.start.reset();
      break;
    }
    const Tone next = waiting_.front();
    waiting_.pop_front();
    playingUntil_ += next.length;
    action.start = next.frequency;
  }
  if (!playing_ && !waiting_.empty()) {
    const Tone next = waiting_.front();
    waiting_.pop_front();
    playing_ = true;
    playingUntil_ = now + next.length;
    action.start = next.frequency;
    action.stop = false;
  }
  return action;
}

std::optional<TimePoint> ToneQueue::nextChange() const {
  if (!playing_) return std::nullopt;
  return playingUntil_;
}

void ToneQueue::clear() {
  waiting_.clear();
  playing_ = false;
}

}  // namespace meriskad
