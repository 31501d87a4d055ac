/*
 * Plays queued tones in sequence against a clock passed in by the caller. Each service call
 * retires the tones whose time is up, starts the next, and returns only the final change for the
 * speaker.
 */
#include "console/ToneQueue.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ratio>

namespace meriskad {

ToneQueue::Tone ToneQueue::makeTone(int frequency, Ticks length) {
  using Steps = std::chrono::duration<double, std::ratio_multiply<TickPeriod, std::ratio<1, 32>>>;
  const Steps steps(std::max(1.0, std::nearbyint(Steps(length).count())));
  return Tone{frequency, std::chrono::duration_cast<Nanoseconds>(steps)};
}

ToneQueue::Action ToneQueue::service(TimePoint now) {
  Action action;
  // Tones that ended while nobody looked still count from when they should have ended.
  while (playing_ && now >= playingUntil_) {
    if (waiting_.empty()) {
      playing_ = false;
      action.stop = true;
      // Drops a start set earlier in this loop: that tone has ended too.
      action.start.reset();
      break;
    }
    const Tone next = waiting_.front();
    waiting_.pop_front();
    // Counts from the scheduled end, not from now, so late calls don't stretch the sequence.
    playingUntil_ += next.length;
    action.start = next.frequency;
  }
  if (!playing_ && !waiting_.empty()) {
    const Tone next = waiting_.front();
    waiting_.pop_front();
    playing_ = true;
    // After silence there is no earlier end to continue from.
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
