#include "screens/PaceValue.hpp"

namespace meriskad {

namespace {
constexpr double kChange = 0.1;
}

void PaceValue::faster() {
  const auto next = static_cast<float>(static_cast<double>(value_) - kChange);
  value_ = next <= kFastest ? kFastest : next;
}

void PaceValue::slower() {
  const auto next = static_cast<float>(static_cast<double>(value_) + kChange);
  value_ = next >= kSlowest ? kSlowest : next;
}

PaceValue PaceValue::withSteps(int steps) {
  steps = steps < kFewestSteps ? kFewestSteps : steps > kMostSteps ? kMostSteps : steps;
  PaceValue pace(kStart);
  // The count moves by one with each press until a limit, which has the fewest or most steps.
  while (pace.stepCount() > steps)
    pace.faster();
  while (pace.stepCount() < steps)
    pace.slower();
  return pace;
}

int PaceValue::stepCount() const {
  constexpr float kStep = 0.1F;
  int steps = 0;
  float counter = 1.0F;
  while (!(counter > value_)) {
    ++steps;
    counter = counter + kStep;
  }
  return steps;
}

}  // namespace meriskad
