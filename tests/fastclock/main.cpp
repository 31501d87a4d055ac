/*
 * Runs the viewer through the ordinary command-line and program entry points, with a scaled clock
 * between it and the real platform. An environment variable selects how long the clock stays fast;
 * set to anything but the one accepted value, even to nothing, it ends the run with status 64
 * before the arguments are handled.
 */
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/CommandLine.hpp"
#include "app/Program.hpp"
#include "tests/fastclock/FastViewer.hpp"
#include "tests/fastclock/ScaledClockPlatform.hpp"

int main(int argc, char** argv) {
  using meriskad::testing::ScaledClockPlatform;
  ScaledClockPlatform::Span span = ScaledClockPlatform::Span::wholeRun;
  if (const char* value = std::getenv(meriskad::testing::kFastClockSpanVariable)) {
    if (std::string_view(value) != meriskad::testing::kFastUntilFirstKey) {
      std::cerr << argv[0] << ": " << meriskad::testing::kFastClockSpanVariable << " may only be \""
                << meriskad::testing::kFastUntilFirstKey << "\"\n";
      return 64;
    }
    span = ScaledClockPlatform::Span::untilFirstKey;
  }
  return meriskad::runCommandLine(argc, argv, [span](const meriskad::Options& options) {
    return meriskad::runProgram(
        options, [span](const meriskad::Options& run, meriskad::Platform& real) {
          ScaledClockPlatform platform(real, meriskad::testing::kFastClockFactor, span);
          return meriskad::viewOnTerminal(run, platform);
        });
  });
}
