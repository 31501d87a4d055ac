// CPU time of the real viewer while it waits for a key: at the title's "Strike Any Key"
// prompt, and at the end menu after a replay. Neither has anything to do until a key
// comes, so each should cost nothing measurable.
//
//   wait_cpu VIEWER [ROUNDS]   (default 3 rounds)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/pty/PtyRunner.hpp"

namespace {

using namespace std::chrono_literals;
using meriskad::testing::PtyOptions;
using meriskad::testing::PtyRunner;

// The title prompt lasts about four seconds unless a key ends it; the window is shorter.
constexpr auto kWindow = 3s;

bool readUntil(PtyRunner& child, std::string_view text, std::chrono::seconds limit) {
  return child.pumpUntil([&] { return child.transcript().find(text) != std::string::npos; },
                         std::chrono::duration_cast<std::chrono::milliseconds>(limit));
}

// CPU the child spends over the window, reading (and dropping) what it writes meanwhile.
double cpuMsOver(PtyRunner& child) {
  const auto from = child.cpuTimeSoFar();
  child.pump(kWindow);
  return std::chrono::duration<double, std::milli>(child.cpuTimeSoFar() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIEWER [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string viewer = std::filesystem::absolute(argv[1]).string();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::filesystem::path art =
      std::filesystem::temp_directory_path() / ("meriskad-wait-" + std::to_string(getpid()));
  std::ofstream(art, std::ios::binary) << "short art\r\n";
  const double window = std::chrono::duration<double, std::milli>(kWindow).count();
  std::printf("%-8s %22s %22s\n", "round", "title prompt cpu ms", "end menu cpu ms");
  for (int round = 1; round <= rounds; ++round) {
    PtyOptions options;
    options.program = viewer;
    options.arguments = {art.string()};
    PtyRunner child(options, nullptr);
    double prompt = -1, menu = -1;
    if (readUntil(child, "Strike Any Key To Continue...", 30s)) {
      prompt = cpuMsOver(child);
      child.send(" ");
      // Ten characters take 40 ms at the start pace: the end menu is up well within 1 s.
      child.pump(1s);
      menu = cpuMsOver(child);
    }
    std::printf("%-8d %15.2f (%4.2f%%) %15.2f (%4.2f%%)\n", round, prompt, 100 * prompt / window,
                menu, 100 * menu / window);
    child.send("\x1b");
    child.waitExit(5s);
  }
  std::filesystem::remove(art);
  return 0;
}
