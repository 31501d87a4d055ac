// Load time: a file of 10000 records (short lines and the longest records a table holds)
// and the largest corpus file, read from disk into a RecordTable.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"

namespace {

using namespace meriskad;
namespace mb = meriskad::bench;

void loadFile(benchmark::State& state, const std::string& path) {
  std::size_t records = 0;
  for (auto _ : state) {
    RecordTable table;
    loadArtFile(table, path);
    records = table.count();
    benchmark::DoNotOptimize(table);
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// 10000 lines of `length` art bytes each with CR LF: plain glyph runs between colour
// changes, like drawn art.
std::string writeRecordsFile(const std::filesystem::path& dir, std::size_t length) {
  const std::string path = (dir / ("records-" + std::to_string(length) + ".ans")).string();
  std::ofstream out(path, std::ios::binary);
  std::string line;
  while (line.size() < length)
    line += "\x1b[1;33;44m\xdb\xdb\xb2\xb2\xb1\xb1\xb0\xb0 ";
  line.resize(length);
  for (int i = 0; i < 10000; ++i)
    out << line << "\r\n";
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("meriskad-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // 80 bytes a record is a typical line; 253 plus CR LF fills each record to the limit.
  static const std::string shortLines = writeRecordsFile(dir, 80);
  static const std::string longLines = writeRecordsFile(dir, kMaxRecordLength - 2);
  benchmark::RegisterBenchmark("load/10000 records of 80 bytes", loadFile, shortLines)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load/10000 records of 255 bytes", loadFile, longLines)
      ->Unit(benchmark::kMillisecond);
  const std::vector<mb::CorpusFile> corpus = mb::largestAndTypical(mb::loadCorpus());
  static std::string largest;
  if (!corpus.empty()) {
    largest = (std::filesystem::path(MERISKAD_CORPUS_DIR) / corpus.front().name).string();
    benchmark::RegisterBenchmark(("load/largest corpus file " + corpus.front().name).c_str(),
                                 loadFile, largest)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
