#pragma once
// The replay's pace: a single-precision value from 1 to 5 that sets how many
// pacing steps follow each character. The step counts users feel depend on the
// exact float arithmetic, so every operation here is spelled out.

namespace meriskad {

class PaceValue {
 public:
  static constexpr float kFastest = 1.0F;
  static constexpr float kSlowest = 5.0F;
  static constexpr float kStart = 1.8F;
  static constexpr int kFewestSteps = 1;
  static constexpr int kMostSteps = 41;

  PaceValue() = default;
  explicit PaceValue(float value) : value_(value) {}
  // The value that "+" and "-" pressed from the start value reach first with `steps`
  // pacing steps (clamped to 1..41), so the keys go on from there as they would have.
  static PaceValue withSteps(int steps);

  // "+": the value minus the double 0.1, rounded to single; at 1 or below, exactly 1.
  void faster();
  // "-": the value plus the double 0.1, rounded to single; at 5 or above, exactly 5.
  void slower();

  float value() const { return value_; }
  // Counter values 1, 1.1, 1.2 ... (each stepped by 0.1f in single precision) not above the value.
  int stepCount() const;

 private:
  float value_ = kStart;
};

}  // namespace meriskad
