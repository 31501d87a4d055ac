/*
 * Plays a script of key bytes and signals to a program on a virtual clock and keeps what the
 * program writes. Events wait in one queue in time order; sleeping and waiting jump the clock
 * forward instead of blocking, and advanceTo delivers what has come due into the input buffer or
 * the pending flags. readInput and takeEvents then drain those two. A sleep or wait that nothing
 * would end throws SimulationStalled.
 */
#include "tests/support/SimulatedPlatform.hpp"

#include "console/KeyDecoder.hpp"

#include <algorithm>
#include <cstring>

namespace meriskad::testing {

namespace {
// Any fixed point will do; it keeps the arithmetic away from the clock's epoch.
constexpr auto kStart = TimePoint(std::chrono::hours(1000));
}  // namespace

SimulatedPlatform::SimulatedPlatform() : start_(kStart), now_(kStart) {}

void SimulatedPlatform::insert(Event event) {
  // upper_bound places an event after those with the same time, so keys typed for one moment
  // arrive in call order.
  const auto later = std::upper_bound(events_.begin(), events_.end(), event.at,
                                      [](TimePoint t, const Event& e) { return t < e.at; });
  events_.insert(later, std::move(event));
}

void SimulatedPlatform::typeAt(Nanoseconds after, std::string bytes) {
  insert(Event{start_ + after, std::move(bytes), std::nullopt});
}

void SimulatedPlatform::signalAt(Nanoseconds after, Signal signal) {
  insert(Event{start_ + after, {}, signal});
}

TimePoint SimulatedPlatform::nextEventTime() const {
  return events_.empty() ? TimePoint::max() : events_.front().at;
}

void SimulatedPlatform::advanceTo(TimePoint t) {
  // A time already past leaves the clock where it is, yet overdue events are still delivered.
  now_ = std::max(now_, t);
  while (!events_.empty() && events_.front().at <= now_) {
    Event e = std::move(events_.front());
    events_.pop_front();
    if (!e.signal) {
      input_ += e.bytes;
      continue;
    }
    switch (*e.signal) {
      case Signal::interrupt:
        pending_.stopRequested = true;
        break;
      case Signal::terminate:
        pending_.terminate = true;
        break;
      case Signal::resize:
        pending_.resized = true;
        break;
      case Signal::resume:
        pending_.resumed = true;
        break;
    }
  }
}

void SimulatedPlatform::sleepUntil(TimePoint deadline) {
  const TimePoint from = now_;
  // A signal interrupts the sleep, as EINTR does.
  TimePoint wake = deadline;
  // Key bytes do not end a sleep: with a key at 20 ms, a signal at 40 and a deadline of 100, it
  // wakes at 40 with the key already in the input.
  for (const Event& e : events_) {
    if (e.at > deadline) break;
    if (e.signal) {
      wake = std::max(e.at, now_);
      break;
    }
  }
  if (wake == TimePoint::max()) throw SimulationStalled("sleep without end");
  advanceTo(wake);
  sleeps_.emplace_back(from - start_, now_ - start_);
}

void SimulatedPlatform::waitForInput(TimePoint deadline) {
  const TimePoint from = now_;
  if (!input_.empty()) return;
  // A wait no longer than the escape delay is the key decoder telling a lone Escape from a
  // sequence: a person's next key comes after it, or the two would run together.
  const bool briefWait = deadline - now_ <= KeyDecoder::kEscapeDelay;
  if (events_.empty() && !idleInput_.empty() && !briefWait) {
    // The program is waiting and the script has nothing more: the user types now.
    IdleInput next = std::move(idleInput_.front());
    // The entry is off the queue before look runs, so look may queue more idle input itself.
    idleInput_.pop_front();
    if (next.look) next.look();
    insert(Event{now_ + std::chrono::milliseconds(1), std::move(next.bytes), std::nullopt});
  }
  const TimePoint wake = std::min(deadline, nextEventTime());
  if (wake == TimePoint::max()) throw SimulationStalled("waiting for a key that never comes");
  advanceTo(wake);
  sleeps_.emplace_back(from - start_, now_ - start_);
}

std::size_t SimulatedPlatform::readInput(std::span<char> buffer) {
  // Delivers events due at this very moment, such as keys typed at the start, without moving the
  // clock.
  advanceTo(now_);
  const std::size_t n = std::min(buffer.size(), input_.size());
  std::memcpy(buffer.data(), input_.data(), n);
  input_.erase(0, n);
  return n;
}

void SimulatedPlatform::writeOutput(std::string_view bytes) {
  writeTimes_.emplace_back(output_.size(), now_ - start_);
  output_.append(bytes);
}

std::optional<Nanoseconds> SimulatedPlatform::whenWritten(std::string_view bytes,
                                                          std::size_t from) const {
  const std::size_t at = output_.find(bytes, from);
  if (at == std::string::npos) return std::nullopt;
  // The match belongs to the last write starting at or before it. After writes of 5 and 3 bytes
  // the offsets are 0 and 5, so a match at 6 gets the second write's time.
  const auto write =
      std::upper_bound(writeTimes_.begin(), writeTimes_.end(), at,
                       [](std::size_t offset, const auto& w) { return offset < w.first; });
  return std::prev(write)->second;
}

PlatformEvents SimulatedPlatform::takeEvents() {
  advanceTo(now_);
  // Flags, not counts: two resizes between calls are reported as one.
  const PlatformEvents events = pending_;
  pending_ = {};
  return events;
}

bool SimulatedPlatform::startSpeaker(int frequency) {
  // Attempts are recorded even when the speaker is unavailable.
  speakerStarts_.push_back(frequency);
  if (!speakerAvailable_) return false;
  speakerOn_ = true;
  return true;
}

}  // namespace meriskad::testing
