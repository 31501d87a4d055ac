#pragma once
// Runs a piece of work in a forked child, so a test can bound its time (a hang is
// killed, not waited for) and measure the memory it takes, whatever the test process
// held before.

#include <chrono>
#include <functional>
#include <string>

namespace meriskad::testing {

struct ChildResult {
  bool finished = false;  // false: still running at the time limit, and killed
  std::string report;     // what the work returned; empty means all was well
  long peakGrowthKb = 0;  // the child's peak resident set above what it held at the start
};

ChildResult runInChild(const std::function<std::string()>& work, std::chrono::milliseconds limit);

}  // namespace meriskad::testing
