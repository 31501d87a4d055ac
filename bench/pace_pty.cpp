// Pace accuracy through a pseudo-terminal: the real viewer replays a 4000-character art
// at the start pace, at exactly 1 and at exactly 5, and `pv -qL` paces the same bytes at
// the same rates. Each art character is timed by when its glyph arrives on the master.
//
//   pace_pty VIEWER [--skip-slow]

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/PaceStats.hpp"
#include "tests/pty/PtyRunner.hpp"

namespace {

using namespace meriskad::bench;
using namespace std::chrono_literals;
using meriskad::testing::InputFrom;
using meriskad::testing::PtyOptions;
using meriskad::testing::PtyRunner;

std::chrono::milliseconds millisecondsOf(std::chrono::nanoseconds d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d);
}

// A program that never sets the terminal's modes itself, reading `input`: the pty is
// raw from the start, so its bytes arrive as it wrote them.
PtyOptions rawRun(std::string program, std::vector<std::string> arguments, std::string input) {
  PtyOptions options;
  options.program = std::move(program);
  options.arguments = std::move(arguments);
  options.input = InputFrom::file;
  options.inputFile = std::move(input);
  options.rawTerminal = true;
  return options;
}

// Two glyphs that nothing else the viewer shows uses: plus-minus and division, 0xF1 and
// 0xF6 in code page 437. Every character draws one of them into a cell that held the
// other, so every character sends exactly one glyph to the terminal.
constexpr unsigned char kGlyphA = 0xF1, kGlyphB = 0xF6;
constexpr std::string_view kHome = "\x1b[2;1H";
constexpr long kArtCharacters = 4000;
constexpr int kCellsPerScreen = 1600;  // rows 2-21: the art never scrolls

struct TestArt {
  std::string characters;     // what the replay writes, in order
  std::vector<long> glyphAt;  // the place in `characters` of each glyph
};

// Screens of 1600 glyphs, each after the first starting with a move back to row 2.
TestArt makeTestArt() {
  TestArt art;
  for (int screen = 0; static_cast<long>(art.characters.size()) < kArtCharacters; ++screen) {
    if (screen > 0) art.characters += kHome;
    for (int cell = 0;
         cell < kCellsPerScreen && static_cast<long>(art.characters.size()) < kArtCharacters;
         ++cell) {
      art.glyphAt.push_back(static_cast<long>(art.characters.size()));
      art.characters.push_back(static_cast<char>((cell + screen) % 2 ? kGlyphA : kGlyphB));
    }
  }
  return art;
}

// As a file the viewer reads: no line ends inside, since the viewer writes those as
// characters too; the reader cuts it into records of at most 255 bytes.
void writeArtFile(const TestArt& art, const std::string& path) {
  std::ofstream(path, std::ios::binary) << art.characters << "\r\n";
}

struct Run {
  std::string label;
  PaceStats pace;
  double cpuPerCharacterUs = -1;
  double cpuPercentOfCore = -1;
  double idleCpuMs = -1;  // over two seconds at the end menu
  long peakKb = -1;
  bool complete = false;
};

// The viewer on the test art: past the title, `keys` typed once the art starts, then the
// whole replay, two idle seconds at the end menu, and Escape.
Run runViewer(const std::string& viewer, const std::string& artPath, const TestArt& art,
              const std::string& label, const std::string& keys, std::chrono::nanoseconds period,
              long fromIndex) {
  Run run{label, {}, -1, -1, -1, -1, false};
  std::vector<PaceSample> samples;
  std::string seen;
  bool replaying = false;
  unsigned char previous = 0;
  std::string toType;
  bool cpuStartDue = false;
  MonoClock::time_point wallStart{};
  auto timeGlyphs = [&](std::string_view bytes) {
    const MonoClock::time_point at = MonoClock::now();
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (!replaying) {
        seen.push_back(c);
        if (seen.find("Continue") != std::string::npos) {
          toType += " ";
          replaying = true;
        }
        continue;
      }
      const bool glyph = (previous == 0xC2 && byte == 0xB1) || (previous == 0xC3 && byte == 0xB7);
      previous = byte;
      if (!glyph || samples.size() == art.glyphAt.size()) continue;
      samples.push_back({art.glyphAt[samples.size()], at});
      if (samples.size() == 1) toType += keys;
      if (wallStart == MonoClock::time_point{} && samples.back().index >= fromIndex) {
        cpuStartDue = true;
        wallStart = at;
      }
    }
  };
  PtyOptions options;
  options.program = viewer;
  options.arguments = {artPath};
  PtyRunner child(options, timeGlyphs);
  std::optional<std::chrono::microseconds> cpuStart;
  child.pumpUntil(
      [&] {
        // Keys and the CPU count go out between two reads, as soon as the output asks.
        if (cpuStartDue && !cpuStart) cpuStart = child.cpuTimeSoFar();
        if (!toType.empty()) child.send(std::exchange(toType, {}));
        return samples.size() == art.glyphAt.size();
      },
      millisecondsOf(30s + period * kArtCharacters * 2));
  run.complete = samples.size() == art.glyphAt.size();
  run.pace = paceStats(samples, period, fromIndex);
  if (cpuStart && run.complete) {
    const double cpu = std::chrono::duration<double>(child.cpuTimeSoFar() - *cpuStart).count();
    const double wall = std::chrono::duration<double>(samples.back().arrived - wallStart).count();
    run.cpuPerCharacterUs = 1e6 * cpu / static_cast<double>(run.pace.characters);
    run.cpuPercentOfCore = 100.0 * cpu / wall;
    // The end menu: nothing to do until a key comes.
    const auto idleFrom = child.cpuTimeSoFar();
    child.pump(2s);
    run.idleCpuMs =
        std::chrono::duration<double, std::milli>(child.cpuTimeSoFar() - idleFrom).count();
  }
  run.peakKb = child.peakResidentKb();
  child.send("\x1b");
  child.waitExit(5s);
  return run;
}

Run runPv(const std::string& plainPath, long rate) {
  Run run{"pv -qL " + std::to_string(rate), {}, -1, -1, -1, -1, false};
  std::vector<PaceSample> samples;
  PtyRunner child(rawRun("pv", {"-qL", std::to_string(rate)}, plainPath),
                  [&](std::string_view bytes) {
                    const MonoClock::time_point at = MonoClock::now();
                    for (std::size_t i = 0; i < bytes.size(); ++i)
                      samples.push_back({static_cast<long>(samples.size()), at});
                  });
  child.pumpUntil([&] { return static_cast<long>(samples.size()) >= kArtCharacters; },
                  millisecondsOf(30s + std::chrono::seconds(2 * kArtCharacters / rate)));
  run.complete = static_cast<long>(samples.size()) == kArtCharacters;
  run.pace = paceStats(samples, std::chrono::nanoseconds(1'000'000'000 / rate), 0);
  child.waitExit(5s);
  return run;
}

// The least any pacer can do: one byte at each deadline, slept for with an absolute
// clock_nanosleep and nothing else. Its lateness is what this machine allows.
int referencePacer(long periodNs) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  for (long k = 0; k < kArtCharacters; ++k) {
    if (::write(STDOUT_FILENO, "x", 1) != 1) return 1;
    deadline.tv_nsec += periodNs;
    deadline.tv_sec += deadline.tv_nsec / 1'000'000'000;
    deadline.tv_nsec %= 1'000'000'000;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
  }
  // Its own CPU time, after the paced bytes, for the parent to read.
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  std::printf("\ncpu_ns=%lld\n",
              static_cast<long long>(used.tv_sec) * 1'000'000'000 + used.tv_nsec);
  return 0;
}

Run runReferencePacer(std::chrono::nanoseconds period) {
  Run run{"sleep+write reference", {}, -1, -1, -1, -1, false};
  std::vector<PaceSample> samples;
  std::string after;
  PtyRunner child(
      rawRun("/proc/self/exe", {"--reference-pacer", std::to_string(period.count())}, "/dev/null"),
      [&](std::string_view bytes) {
        const MonoClock::time_point at = MonoClock::now();
        for (const char c : bytes) {
          if (static_cast<long>(samples.size()) < kArtCharacters) {
            samples.push_back({static_cast<long>(samples.size()), at});
          } else {
            after.push_back(c);
          }
        }
      });
  child.pumpUntil([&] { return after.find("\n", 1) != std::string::npos; },
                  millisecondsOf(30s + period * kArtCharacters * 2));
  run.complete = static_cast<long>(samples.size()) == kArtCharacters;
  run.pace = paceStats(samples, period, 0);
  if (const std::size_t at = after.find("cpu_ns="); at != std::string::npos) {
    const double cpu = std::strtod(after.c_str() + at + 7, nullptr) / 1e9;
    const double wall = std::chrono::duration<double>(period * kArtCharacters).count();
    run.cpuPerCharacterUs = 1e6 * cpu / static_cast<double>(kArtCharacters);
    run.cpuPercentOfCore = 100.0 * cpu / wall;
  }
  child.waitExit(5s);
  return run;
}

// What the pseudo-terminal alone adds: one byte written on the slave, read on the master.
void ptyLatency() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
  termios modes{};
  tcgetattr(slave, &modes);
  cfmakeraw(&modes);
  tcsetattr(slave, TCSANOW, &modes);
  std::vector<double> us;
  char byte = 'x';
  for (int i = 0; i < 2000; ++i) {
    const auto start = MonoClock::now();
    if (::write(slave, &byte, 1) != 1) break;
    pollfd fd{master, POLLIN, 0};
    poll(&fd, 1, 1000);
    if (::read(master, &byte, 1) != 1) break;
    us.push_back(std::chrono::duration<double, std::micro>(MonoClock::now() - start).count());
  }
  close(slave);
  close(master);
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  std::printf("pty latency, slave write to master read: median %.1f us, p99 %.1f us, max %.1f us\n",
              us[us.size() / 2], us[us.size() * 99 / 100], us.back());
}

void print(const Run& run) {
  const PaceStats& p = run.pace;
  std::printf("%-22s %6zu %8.2f %8.2f %+7.2f%% %+8.2f %7.3f %7.3f %7.2f", run.label.c_str(),
              p.characters, p.nominalCps, p.measuredCps, p.errorPercent, p.driftMs, p.lateP50Ms,
              p.lateP99Ms, p.lateMaxMs);
  if (run.cpuPerCharacterUs >= 0)
    std::printf(" %8.2f %6.2f%%", run.cpuPerCharacterUs, run.cpuPercentOfCore);
  if (run.idleCpuMs >= 0) std::printf(" %7.2f %7ld", run.idleCpuMs, run.peakKb);
  std::printf("%s\n", run.complete ? "" : "  (incomplete)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--reference-pacer")
    return referencePacer(std::atol(argv[2]));
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIEWER [--skip-slow]\n", argv[0]);
    return 2;
  }
  const std::string viewer = std::filesystem::absolute(argv[1]).string();
  const bool skipSlow = argc > 2 && std::string_view(argv[2]) == "--skip-slow";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("meriskad-pace-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const TestArt art = makeTestArt();
  const std::string artPath = (dir / "pace.ans").string(), plainPath = (dir / "pace.raw").string();
  writeArtFile(art, artPath);
  std::ofstream(plainPath, std::ios::binary) << art.characters;

  ptyLatency();
  std::printf(
      "%ld characters (%zu glyphs); character k is due at start + k periods; the start is the\n"
      "latest with no character before its deadline\n",
      kArtCharacters, art.glyphAt.size());
  std::printf("%-22s %6s %8s %8s %8s %8s %7s %7s %7s %8s %7s %7s %7s\n", "run", "chars", "nominal",
              "cps", "error", "drift ms", "p50 ms", "p99 ms", "max ms", "cpu us/c", "cpu %",
              "idle ms", "HWM kB");
  // Keys act one per character, so the paces reached by keys are measured from character 60.
  print(runViewer(viewer, artPath, art, "viewer start pace", "", 4ms, 0));
  print(runPv(plainPath, 250));
  print(runReferencePacer(4ms));
  print(runViewer(viewer, artPath, art, "viewer exactly 1", std::string(8, '+'), 500us, 60));
  print(runPv(plainPath, 2000));
  print(runReferencePacer(500us));
  if (!skipSlow) {
    print(runViewer(viewer, artPath, art, "viewer exactly 5", std::string(33, '-'), 20500us, 60));
    print(runReferencePacer(20500us));
  }
  std::filesystem::remove_all(dir);
  return 0;
}
