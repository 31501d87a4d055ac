#pragma once
// A Platform whose clock runs `factor` times as fast as the one it wraps: now()
// moves on `factor` seconds each real second, and every deadline handed to
// sleepUntil or waitForInput comes `factor` times as soon. Everything else passes
// straight through, so the program runs exactly as it would, only sooner.
//
// With Span::untilFirstKey the clock falls back to the real pace, without a jump,
// once the first keyboard bytes are read: a test gets through the title quickly and
// then times what follows at the real pace.

#include "console/ForwardingPlatform.hpp"

namespace meriskad::testing {

class ScaledClockPlatform final : public ForwardingPlatform {
 public:
  enum class Span { wholeRun, untilFirstKey };

  ScaledClockPlatform(Platform& inner, int factor, Span span = Span::wholeRun);

  TimePoint now() override;
  void sleepUntil(TimePoint deadline) override;
  void waitForInput(TimePoint deadline) override;
  std::string askTerminal(std::string_view questions, TimePoint deadline,
                          const std::function<std::size_t(std::string_view)>& answersEnd) override;
  std::size_t readInput(std::span<char> buffer) override;

 private:
  // The program's time for a moment of the inner clock, and back. Going back rounds
  // up, so that once the inner deadline has passed, so has the program's.
  TimePoint programTime(TimePoint inner) const;
  TimePoint innerTime(TimePoint program) const;

  int factor_;
  Span span_;
  // The two clocks agree at these moments; the factor holds from there on.
  TimePoint innerAnchor_;
  TimePoint programAnchor_;
};

}  // namespace meriskad::testing
