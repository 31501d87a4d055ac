// Interpreter throughput: every corpus file through our console device into the cell model
// and the canvas, as the viewer draws it, and the same art (as UTF-8) through libvterm into
// its screen, in one run. Ours runs twice: the whole file in one write, as a finish or an
// export feeds it, and one byte a write, as the paced replay feeds it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/support/BenchCorpus.hpp"
#include "bench/support/SideBySideReporter.hpp"
#include "bench/support/VtermFeed.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/ScreenCells.hpp"

#ifdef MERISKAD_BENCH_CODE_SHIFT
// The code from here on, and the library's after it, starts this many bytes past a 64-byte
// boundary: a build at each of 16, 32, 48 and 64 shows how far the times move with nothing
// but where the code lands, which on this machine is as far as a change to a loop moves them.
#define MERISKAD_BENCH_TEXT(x) #x
#define MERISKAD_BENCH_SKIP(x) MERISKAD_BENCH_TEXT(x)
asm(".text\n.balign 64\n.skip " MERISKAD_BENCH_SKIP(MERISKAD_BENCH_CODE_SHIFT) ", 0xcc\n");
#endif

namespace {

using meriskad::Canvas;
using meriskad::ConsoleDevice;
using meriskad::ScreenCells;
namespace mb = meriskad::bench;

enum class Feed { wholeFile, byteAtATime };

void interpretOurs(benchmark::State& state, const std::string& art, Feed feed) {
  ScreenCells cells;
  Canvas canvas;
  for (auto _ : state) {
    cells.fill(meriskad::Cell{});
    canvas.clear(meriskad::Cell{});
    ConsoleDevice device(cells, &canvas);
    if (feed == Feed::wholeFile) {
      device.write(art);
    } else {
      // As the replay walks a record: a pointer along it, each byte handed over on its own.
      const char* const end = art.data() + art.size();
      for (const char* byte = art.data(); byte != end; ++byte)
        device.write({byte, 1});
    }
    benchmark::DoNotOptimize(cells);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}

// libvterm on the same art, 25 rows as our screen has.
void interpretVterm(benchmark::State& state, const std::string& art, const std::string& utf8) {
  mb::feedVterm(state, utf8, 25);
  // Counted in the art's own bytes, so both sides are rated on the same work.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}

// Not a corpus file, so left out of the spreads over the corpus.
constexpr const char* kGlyphRows = "(glyph rows)";

// Twenty screens of 25 rows of 79 glyphs, each row ended by CR LF but the last, each screen
// begun by a cursor home: no scroll, no wrap, no colour.
std::string glyphRows() {
  std::string art;
  for (int screen = 0; screen < 20; ++screen) {
    art += "\x1b[H";
    for (int row = 1; row <= meriskad::kScreenRows; ++row) {
      for (int column = 1; column < meriskad::kScreenColumns; ++column)
        art += static_cast<char>(0xB0 + (row + column + screen) % 4);
      if (row < meriskad::kScreenRows) art += "\r\n";
    }
  }
  return art;
}

using Ratios = std::vector<std::pair<double, std::string>>;

void printSpread(const char* feed, Ratios ratios) {
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  const double median =
      n % 2 ? ratios[n / 2].first : (ratios[n / 2 - 1].first + ratios[n / 2].first) / 2;
  const auto under3 =
      std::count_if(ratios.begin(), ratios.end(), [](const auto& r) { return r.first < 3.0; });
  std::printf("%s, per file over %zu files: least %.2f (%s), median %.2f; under 3x: %td\n", feed, n,
              ratios.front().first, ratios.front().second.c_str(), median, under3);
}

// Prints what Google Benchmark prints, then our throughput over libvterm's per file, for
// each way of feeding ours.
class RatioReporter : public mb::SideBySideReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-44s %10s %10s %10s %7s %7s\n", "file (MB = 10^6 bytes of art)", "whole MB/s",
                "bytes MB/s", "vterm MB/s", "whole x", "bytes x");
    Ratios whole;
    Ratios bytewise;
    for (const auto& [file, sides] : byFile()) {
      const double ours = of(sides, "interpreter");
      const double oneByte = of(sides, "interpreter_bytewise");
      const double vterm = of(sides, "libvterm");
      const double ratio = vterm > 0 ? ours / vterm : 0.0;
      const double byteRatio = vterm > 0 ? oneByte / vterm : 0.0;
      std::printf("%-44s %10.1f %10.1f %10.1f %7.2f %7.2f\n", file.c_str(), ours / 1e6,
                  oneByte / 1e6, vterm / 1e6, ratio, byteRatio);
      if (file == kGlyphRows) continue;
      if (ours > 0) whole.emplace_back(ratio, file);
      if (oneByte > 0) bytewise.emplace_back(byteRatio, file);
    }
    printSpread("whole file", whole);
    printSpread("a byte a write", bytewise);
  }

 private:
  std::optional<double> figure(const Run& run) const override {
    if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median") return std::nullopt;
    const auto rate = run.counters.find("bytes_per_second");
    if (rate == run.counters.end()) return std::nullopt;
    return rate->second.value;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<mb::CorpusFile> files = mb::requireCorpus();
  // Kept alive for the whole run: the registered benchmarks refer to them.
  static std::vector<std::pair<std::string, std::string>> inputs;
  for (const mb::CorpusFile& file : files) {
    const std::string art(mb::artBytes(file.bytes));
    inputs.emplace_back(art, mb::passthroughUtf8(art));
  }
  std::vector<std::string> names;
  for (const mb::CorpusFile& file : files)
    names.push_back(file.name);
  // Nothing but glyphs, a screen at a time: what a glyph costs on each feed, apart from the
  // clearing and scrolling that every pass over real art pays as well.
  const std::string rows = glyphRows();
  inputs.emplace_back(rows, mb::passthroughUtf8(rows));
  names.push_back(kGlyphRows);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto& [art, utf8] = inputs[i];
    benchmark::RegisterBenchmark(("interpreter/" + names[i]).c_str(), interpretOurs, art,
                                 Feed::wholeFile);
    benchmark::RegisterBenchmark(("interpreter_bytewise/" + names[i]).c_str(), interpretOurs, art,
                                 Feed::byteAtATime);
    benchmark::RegisterBenchmark(("libvterm/" + names[i]).c_str(), interpretVterm, art, utf8);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
