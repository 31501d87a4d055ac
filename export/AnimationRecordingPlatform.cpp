/*
 * Hands the animation the watched canvas before each wait, timed from construction, so a picture
 * is dated when it was ready and not when the wait ended.
 */
#include "export/AnimationRecordingPlatform.hpp"

namespace meriskad {

AnimationRecordingPlatform::AnimationRecordingPlatform(Platform& inner, ReplayAnimation& animation)
    : ForwardingPlatform(inner), animation_(animation), start_(inner.now()) {}

void AnimationRecordingPlatform::showCanvas() {
  // Until watch() has given a canvas, waits pass through unrecorded.
  if (canvas_ != nullptr) animation_.show(inner().now() - start_, *canvas_);
}

void AnimationRecordingPlatform::sleepUntil(TimePoint deadline) {
  showCanvas();
  inner().sleepUntil(deadline);
}

void AnimationRecordingPlatform::waitForInput(TimePoint deadline) {
  showCanvas();
  inner().waitForInput(deadline);
}

void AnimationRecordingPlatform::finish() {
  if (canvas_ != nullptr) animation_.finish(inner().now() - start_, *canvas_);
}

}  // namespace meriskad
