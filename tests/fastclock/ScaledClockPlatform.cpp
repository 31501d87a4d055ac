/*
 * Converts between the wrapped platform's time and the faster time the program sees, measuring
 * both from a pair of matching anchors. Times the program reads are scaled up and its deadlines
 * scaled down. Reading input can move the anchors and set the factor to 1.
 */
#include "tests/fastclock/ScaledClockPlatform.hpp"

#include <stdexcept>

namespace meriskad::testing {

ScaledClockPlatform::ScaledClockPlatform(Platform& inner, int factor, Span span)
    : ForwardingPlatform(inner), factor_(factor), span_(span) {
  if (factor < 1) throw std::invalid_argument("a clock factor must be 1 or more");
  innerAnchor_ = inner.now();
  programAnchor_ = innerAnchor_;
}

TimePoint ScaledClockPlatform::programTime(TimePoint inner) const {
  return programAnchor_ + (inner - innerAnchor_) * factor_;
}

TimePoint ScaledClockPlatform::innerTime(TimePoint program) const {
  // "Wait with no time limit" stays that.
  if (program == TimePoint::max()) return program;
  const Nanoseconds ahead = program - programAnchor_;
  Nanoseconds inner = ahead / factor_;
  // Rounds up: at factor 20, 41 ns ahead gives 2 remainder 1, so 3 ns, which maps back to 60; 2 ns
  // would give 40 and wake the program early.
  if (ahead % factor_ > Nanoseconds(0)) ++inner;
  return innerAnchor_ + inner;
}

TimePoint ScaledClockPlatform::now() {
  return programTime(inner().now());
}

void ScaledClockPlatform::sleepUntil(TimePoint deadline) {
  inner().sleepUntil(innerTime(deadline));
}

void ScaledClockPlatform::waitForInput(TimePoint deadline) {
  inner().waitForInput(innerTime(deadline));
}

std::string ScaledClockPlatform::askTerminal(
    std::string_view questions, TimePoint deadline,
    const std::function<std::size_t(std::string_view)>& answersEnd) {
  // The terminal answers in its own time, not the program's: the wait is as long as asked.
  return inner().askTerminal(questions, inner().now() + (deadline - now()), answersEnd);
}

std::size_t ScaledClockPlatform::readInput(std::span<char> buffer) {
  const std::size_t count = inner().readInput(buffer);
  if (count > 0 && span_ == Span::untilFirstKey && factor_ != 1) {
    const TimePoint innerNow = inner().now();
    // Must use the old anchors and factor, so it precedes their change; otherwise the program's
    // time would jump.
    programAnchor_ = programTime(innerNow);
    innerAnchor_ = innerNow;
    factor_ = 1;
  }
  return count;
}

}  // namespace meriskad::testing
