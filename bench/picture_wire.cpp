// The console shown as pictures against the same replay in characters: bytes on the wire
// per art character, CPU time, and the pace kept, for kitty graphics and sixel.
//   picture_wire [--pace-seconds=N]
// Bytes and CPU: every corpus file replayed whole on a virtual clock at 250 and at 2000
// characters a second (pictures are held to one frame in 16 ms, so the pace decides how
// many frames there are), the terminal's cells 10x20 pixels (the console at its own size)
// and 16x32 (twice its size). Pace: the largest corpus files replayed on the real clock
// for about N seconds each (default 4) at both paces, the output thrown away.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "bench/support/MemoryPlatform.hpp"
#include "console/Console.hpp"
#include "export/PictureFont.hpp"
#include "graphics/PixelRenderer.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"

namespace {

using namespace meriskad;
namespace mb = meriskad::bench;

enum class Mode { text, kitty, sixel };
const char* nameOf(Mode mode) {
  return mode == Mode::text ? "text" : mode == Mode::kitty ? "kitty" : "sixel";
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The headless platform on the real clock: the pace's waits are real sleeps.
class RealClockPlatform final : public HeadlessPlatform {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  void sleepUntil(TimePoint deadline) override { std::this_thread::sleep_until(deadline); }
  void waitForInput(TimePoint deadline) override { std::this_thread::sleep_until(deadline); }
  void writeOutput(std::string_view bytes) override { bytes_ += bytes.size(); }
  std::size_t bytes_ = 0;
};

struct Result {
  std::size_t bytes = 0;
  double cpu = 0;      // seconds
  double wall = 0;     // seconds, on the real clock
  double program = 0;  // seconds on the program's clock: the pace's own length on a virtual one
};

Result replay(Platform& platform, const std::size_t& written, const RecordTable& table, Mode mode,
              int steps, TerminalPixels cells) {
  static const Cp437Glyphs glyphs = loadPictureGlyphs(std::nullopt);
  Console console(platform, WireColours{ColourMode::trueColour, PaletteSetting::left});
  PixelRenderer pictures(mode == Mode::sixel ? GraphicsProtocol::sixel : GraphicsProtocol::kitty,
                         glyphs, PixelStyle{}, cells);
  if (mode != Mode::text) console.showAsPictures(pictures);
  PaceValue pace = PaceValue::withSteps(steps);
  const std::size_t before = written;
  const double cpu = cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const TimePoint programStart = console.now();
  if (replayArt(console, table, pace) != PassOutcome::completed) std::abort();
  // What a wait for a key would send: the frame held back last.
  console.waitForKeyUntil(console.now());
  return {written - before, cpuSeconds() - cpu,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          std::chrono::duration<double>(console.now() - programStart).count()};
}

Result onVirtualClock(const RecordTable& table, Mode mode, int steps, TerminalPixels cells) {
  mb::MemoryPlatform platform(mb::MemoryPlatform::Sink::count);
  platform.setTerminalSize(
      {cells.rows, cells.columns, cells.columns * cells.cellWidth, cells.rows * cells.cellHeight});
  std::size_t written = 0;
  // MERISKAD_BENCH_KITTY_WIRE=FILE: kitty's bytes written there, for a byte-for-byte check of
  // a change that should only make it quicker.
  static FILE* const wire = std::getenv("MERISKAD_BENCH_KITTY_WIRE")
                                ? std::fopen(std::getenv("MERISKAD_BENCH_KITTY_WIRE"), "wb")
                                : nullptr;
  platform.onWrite([&](std::string_view bytes) {
    written += bytes.size();
    if (wire && mode == Mode::kitty) std::fwrite(bytes.data(), 1, bytes.size(), wire);
  });
  return replay(platform, written, table, mode, steps, cells);
}

double ratio(double a, double b) {
  return b > 0 ? a / b : 0;
}

}  // namespace

int main(int argc, char** argv) {
  double paceSeconds = 4;
  const std::string_view paceOption = "--pace-seconds=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(paceOption)) {
    paceSeconds = std::atof(argv[1] + paceOption.size());
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: picture_wire [--pace-seconds=N]\n");
    return 2;
  }
  const std::vector<mb::CorpusFile> corpus = mb::requireCorpus();
  const TerminalPixels atOwnSize{80, 25, 10, 20}, atTwice{80, 25, 16, 32};
  struct Setting {
    const char* name;
    int steps;
    TerminalPixels cells;
  };
  const std::vector<Setting> settings = {{"250 cps, 10x20 cells", 8, atOwnSize},
                                         {"2000 cps, 10x20 cells", 1, atOwnSize},
                                         {"250 cps, 16x32 cells", 8, atTwice},
                                         {"2000 cps, 16x32 cells", 1, atTwice}};
  std::printf("%-24s %-6s %12s %9s %8s %10s %8s\n", "setting", "mode", "bytes", "B/char", "x text",
              "CPU s", "x text");
  std::vector<RecordTable> tables;
  tables.reserve(corpus.size());
  std::size_t characters = 0;
  for (const mb::CorpusFile& file : corpus) {
    const std::string_view art = mb::artBytes(file.bytes);
    tables.push_back(splitIntoRecords(art));
    characters += art.size();
  }
  // MERISKAD_BENCH_QUICK: one setting only, for trying a change: the first, or the one it
  // numbers from 1 (2: 2000 cps at 10x20 cells); MERISKAD_BENCH_NO_SIXEL: characters and kitty
  // only.
  const char* const quick = std::getenv("MERISKAD_BENCH_QUICK");
  std::size_t firstSetting = 0, settingCount = settings.size();
  if (quick) {
    const int chosen = std::atoi(quick);
    firstSetting = chosen >= 1 && chosen <= static_cast<int>(settings.size())
                       ? static_cast<std::size_t>(chosen - 1)
                       : 0;
    settingCount = firstSetting + 1;
  }
  for (std::size_t s = firstSetting; s < settingCount; ++s) {
    const Setting& setting = settings[s];
    Result text;
    for (const Mode mode : {Mode::text, Mode::kitty, Mode::sixel}) {
      Result all;
      if (mode == Mode::sixel && std::getenv("MERISKAD_BENCH_NO_SIXEL")) continue;
      for (const RecordTable& table : tables) {
        if (table.count() == 0) continue;
        const Result r = onVirtualClock(table, mode, setting.steps, setting.cells);
        all.bytes += r.bytes;
        all.cpu += r.cpu;
      }
      if (mode == Mode::text) text = all;
      std::printf("%-24s %-6s %12zu %9.2f %8.2f %10.3f %8.2f\n", setting.name, nameOf(mode),
                  all.bytes, ratio(static_cast<double>(all.bytes), static_cast<double>(characters)),
                  ratio(static_cast<double>(all.bytes), static_cast<double>(text.bytes)), all.cpu,
                  ratio(all.cpu, text.cpu));
      std::fflush(stdout);
    }
  }
  std::printf("\n%zu files, %zu characters (the art's bytes)\n", tables.size(), characters);
  std::fflush(stdout);

  if (paceSeconds <= 0) return 0;
  // The pace on the real clock, against the replay's own length on the virtual one: the
  // shortest corpus file whose replay takes N seconds or more at that pace.
  std::printf("\n%-6s %-6s %10s %10s %10s %8s %8s\n", "cps", "mode", "paced s", "real s", "off",
              "CPU %", "bytes");
  for (const int steps : {8, 1}) {
    const RecordTable* chosen = nullptr;
    double nominal = 0;
    for (const RecordTable& table : tables) {
      if (table.count() == 0) continue;
      const double length = onVirtualClock(table, Mode::text, steps, atTwice).program;
      if (length >= paceSeconds && (chosen == nullptr || length < nominal)) {
        chosen = &table;
        nominal = length;
      }
    }
    if (chosen == nullptr) continue;
    for (const Mode mode : {Mode::text, Mode::kitty, Mode::sixel}) {
      RealClockPlatform platform;
      const Result r = replay(platform, platform.bytes_, *chosen, mode, steps, atTwice);
      std::printf("%-6s %-6s %10.3f %10.3f %9.2f%% %7.2f%% %8zu\n", steps == 8 ? "250" : "2000",
                  nameOf(mode), nominal, r.wall, 100.0 * (r.wall - nominal) / nominal,
                  100.0 * r.cpu / r.wall, r.bytes);
      std::fflush(stdout);
    }
  }
  return 0;
}
