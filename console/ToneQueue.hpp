#pragma once
// Tones that play one after another beside the flow of control. There are no
// threads: the console services the queue whenever it touches the clock, and the
// speaker itself keeps sounding between those moments.

#include <cstddef>
#include <deque>
#include <optional>

#include "console/ClockTicks.hpp"
#include "console/Time.hpp"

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
  [[nodiscard]] static Tone makeTone(int frequency, Ticks length);

  [[nodiscard]] bool full() const { return waiting_.size() >= kCapacity; }
  [[nodiscard]] bool idle() const { return !playing_ && waiting_.empty(); }
  void push(Tone tone) { waiting_.push_back(tone); }

  // Advances the queue to `now` and says what the speaker must do.
  [[nodiscard]] Action service(TimePoint now);
  // When the tone playing now ends, or the next one may start.
  [[nodiscard]] std::optional<TimePoint> nextChange() const;
  // Drops everything, so the speaker can be silenced at once.
  void clear();

 private:
  std::deque<Tone> waiting_;
  bool playing_ = false;
  TimePoint playingUntil_{};
};

}  // namespace meriskad
