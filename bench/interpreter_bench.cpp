// Interpreter throughput: every corpus file through our console device into the cell model
// and the canvas, as the viewer draws it, and the same art (as UTF-8) through libvterm into
// its screen, in one run.

#include <benchmark/benchmark.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/support/BenchCorpus.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/ScreenCells.hpp"

namespace {

using meriskad::Canvas;
using meriskad::ConsoleDevice;
using meriskad::ScreenCells;
namespace mb = meriskad::bench;

void interpretOurs(benchmark::State& state, const std::string& art) {
  ScreenCells cells;
  Canvas canvas;
  for (auto _ : state) {
    cells.fill(meriskad::Cell{});
    canvas.clear(meriskad::Cell{});
    ConsoleDevice device(cells, &canvas);
    device.write(art);
    benchmark::DoNotOptimize(cells);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}

// Some art asks the terminal for its cursor position; the answers go nowhere.
void discardOutput(const char*, std::size_t, void*) {}

void interpretVterm(benchmark::State& state, const std::string& art, const std::string& utf8) {
  std::unique_ptr<VTerm, decltype(&vterm_free)> vt(vterm_new(25, 80), vterm_free);
  vterm_set_utf8(vt.get(), 1);
  vterm_output_set_callback(vt.get(), discardOutput, nullptr);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  for (auto _ : state) {
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt.get(), utf8.data(), utf8.size());
    benchmark::ClobberMemory();
  }
  // Counted in the art's own bytes, so both sides are rated on the same work.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}

// Prints what Google Benchmark prints, then our throughput over libvterm's per file.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median") continue;
      const auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end()) continue;
      const std::string name = run.run_name.function_name;
      const std::size_t slash = name.find('/');
      rates_[name.substr(slash + 1)][name.substr(0, slash)] = rate->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-44s %12s %12s %8s\n", "file (MB = 10^6 bytes of art)", "ours MB/s",
                "vterm MB/s", "ratio");
    std::vector<std::pair<double, std::string>> ratios;
    for (const auto& [file, sides] : rates_) {
      const double ours = sides.count("interpreter") ? sides.at("interpreter") : 0;
      const double vterm = sides.count("libvterm") ? sides.at("libvterm") : 0;
      const double ratio = vterm > 0 ? ours / vterm : 0.0;
      std::printf("%-44s %12.1f %12.1f %8.2f\n", file.c_str(), ours / 1e6, vterm / 1e6, ratio);
      ratios.emplace_back(ratio, file);
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double median =
        n % 2 ? ratios[n / 2].first : (ratios[n / 2 - 1].first + ratios[n / 2].first) / 2;
    const auto under3 =
        std::count_if(ratios.begin(), ratios.end(), [](const auto& r) { return r.first < 3.0; });
    std::printf("per file over %zu files: least %.2f (%s), median %.2f; under 3x: %td\n", n,
                ratios.front().first, ratios.front().second.c_str(), median, under3);
  }

 private:
  std::map<std::string, std::map<std::string, double>> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<mb::CorpusFile> files = mb::loadCorpus();
  if (files.empty()) {
    std::fprintf(stderr, "no corpus at %s\n", MERISKAD_CORPUS_DIR);
    return 1;
  }
  // Kept alive for the whole run: the registered benchmarks refer to them.
  static std::vector<std::pair<std::string, std::string>> inputs;
  for (const mb::CorpusFile& file : files) {
    const std::string art(mb::artBytes(file.bytes));
    inputs.emplace_back(art, mb::passthroughUtf8(art));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& [art, utf8] = inputs[i];
    benchmark::RegisterBenchmark(("interpreter/" + files[i].name).c_str(), interpretOurs, art);
    benchmark::RegisterBenchmark(("libvterm/" + files[i].name).c_str(), interpretVterm, art, utf8);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
