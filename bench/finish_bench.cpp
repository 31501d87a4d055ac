// Enter during a replay: from the key to the end menu drawn, on the largest corpus file and
// the tallest. Enter is waiting when the replay polls after its first character, so the time
// is the rest of the art interpreted in bulk (status-bar redraws included), one frame
// rendered, and the end menu drawn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "bench/support/MemoryPlatform.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/EndMenu.hpp"
#include "screens/PaceValue.hpp"

namespace {

using namespace meriskad;
namespace mb = meriskad::bench;

void enterToEndMenu(benchmark::State& state, const RecordTable& table) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mb::MemoryPlatform platform;
    Console console(platform);
    PaceValue pace;
    console.clearScreen();
    platform.type("\r");
    state.ResumeTiming();
    if (replayArt(console, table, pace) != PassOutcome::completed) state.SkipWithError("no end");
    const EndMenu menu(console);
    benchmark::DoNotOptimize(menu);
    bytes = platform.bytesWritten();
  }
  state.counters["terminal_bytes"] = static_cast<double>(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<mb::CorpusFile> corpus = mb::requireCorpus();
  std::sort(corpus.begin(), corpus.end(),
            [](const auto& a, const auto& b) { return a.bytes.size() > b.bytes.size(); });
  // The largest file, and the piece with the most rows to scroll through.
  static std::vector<std::pair<std::string, RecordTable>> inputs;
  for (const mb::CorpusFile& file : corpus) {
    if (&file == &corpus.front() || file.name == "zv-tutorial.ans")
      inputs.emplace_back(file.name, splitIntoRecords(mb::artBytes(file.bytes)));
  }
  for (const auto& [name, table] : inputs) {
    benchmark::RegisterBenchmark(("enter_to_end_menu/" + name).c_str(), enterToEndMenu, table)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
