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

#include "bench/support/PtyProcess.hpp"

namespace {

using namespace meriskad::bench;
using namespace std::chrono_literals;

// The title prompt lasts about four seconds unless a key ends it; the window is shorter.
constexpr auto kWindow = 3s;

bool readUntil(PtyProcess& child, std::string& seen, std::string_view text,
               std::chrono::seconds limit) {
  const auto giveUp = MonoClock::now() + limit;
  Chunk chunk;
  while (seen.find(text) == std::string::npos) {
    if (MonoClock::now() > giveUp || !child.read(chunk, 100ms)) return false;
    seen += chunk.bytes;
  }
  return true;
}

// CPU the child spends over the window, reading (and dropping) what it writes meanwhile.
double cpuMsOver(PtyProcess& child) {
  const auto from = child.cpuTime();
  const auto until = MonoClock::now() + kWindow;
  Chunk chunk;
  while (MonoClock::now() < until)
    child.read(chunk, 50ms);
  return std::chrono::duration<double, std::milli>(child.cpuTime() - from).count();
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
    PtyProcess child({viewer, art.string()});
    std::string seen;
    double prompt = -1, menu = -1;
    if (readUntil(child, seen, "Strike Any Key To Continue...", 30s)) {
      prompt = cpuMsOver(child);
      child.type(" ");
      // Ten characters take 40 ms at the start pace: the end menu is up well within 1 s.
      const auto menuUp = MonoClock::now() + 1s;
      Chunk chunk;
      while (MonoClock::now() < menuUp)
        child.read(chunk, 50ms);
      menu = cpuMsOver(child);
    }
    std::printf("%-8d %15.2f (%4.2f%%) %15.2f (%4.2f%%)\n", round, prompt, 100 * prompt / window,
                menu, 100 * menu / window);
    child.type("\x1b");
    child.wait(5s);
  }
  std::filesystem::remove(art);
  return 0;
}
