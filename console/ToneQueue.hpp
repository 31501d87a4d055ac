#pragma once
// Tones that play one after another beside the flow of control. There are no
// threads: the console services the queue whenever it touches the clock, and the
// speaker itself keeps sounding between those moments.

#include <cstddef>
#include <deque>
#include <optional>

#include "console/Platform.hpp"

namespace meriskad {

class ToneQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  struct Tone {
    int frequency = 0;
    Nanoseconds length{};
  };

  // What the speaker must do now.
  struct Action {
    std::optional<int> start;  // start sounding this frequency (replacing any other)
    bool stop = false;         // silence the speaker
  };

  // The length is counted in steps of 1/32 tick, at least one step.
  static Tone makeTone(int frequency, double durationTicks);

  bool full() const { return waiting_.size() >= kCapacity; }
  bool idle() const { return !playing_ && waiting_.empty(); }
  void push(Tone tone) { waiting_.push_back(tone); }

  // Advances the queue to `now` and says what the speaker must do.
  Action service(TimePoint now);
  // When the tone playing now ends, or the next one may start.
  std::optional<TimePoint> nextChange() const;
  // Drops everything, so the speaker can be silenced at once.
  void clear();

 private:
  std::deque<Tone> waiting_;
  bool playing_ = false;
  TimePoint playingUntil_{};
};

}  // namespace meriskad
