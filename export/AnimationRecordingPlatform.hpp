#pragma once
// A Platform that passes everything through to another and, each time the program is
// about to let time pass, shows the animation the canvas as it stands: the replay drawn
// into a GIF at the times it would have reached the screen.

#include "console/Canvas.hpp"
#include "console/ForwardingPlatform.hpp"
#include "export/ReplayAnimation.hpp"

namespace meriskad {

class AnimationRecordingPlatform final : public ForwardingPlatform {
 public:
  // Times count from now on `inner`'s clock.
  AnimationRecordingPlatform(Platform& inner, ReplayAnimation& animation);

  // The canvas to look at: the console's, which is made after its platform.
  void watch(const Canvas& canvas) { canvas_ = &canvas; }
  // The replay is over: the animation ends with the canvas as it now stands.
  void finish();

  void sleepUntil(TimePoint deadline) override;
  void waitForInput(TimePoint deadline) override;

 private:
  void showCanvas();

  ReplayAnimation& animation_;
  const Canvas* canvas_ = nullptr;
  TimePoint start_;
};

}  // namespace meriskad
