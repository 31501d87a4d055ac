// Load time: a file of 10000 records (short lines and the longest records a table holds)
// and the largest corpus file, read from disk into a RecordTable; and the same file as the
// last of 41 members of an artpack, zip (a directory to seek by) and tar.gz (one stream to
// decompress up to it), with the listing of the pack on its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "playlist/Playlist.hpp"
#include "tests/support/PackBuilder.hpp"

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

void loadLastMember(benchmark::State& state, const std::string& pack) {
  const std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
  for (auto _ : state) {
    RecordTable table;
    loadEntry(table, entries.back());
    benchmark::DoNotOptimize(table);
  }
  state.counters["members"] = static_cast<double>(entries.size());
  state.counters["pack_bytes"] = static_cast<double>(std::filesystem::file_size(pack));
}

void listPack(benchmark::State& state, const std::string& pack) {
  for (auto _ : state)
    benchmark::DoNotOptimize(entriesNamed(pack, false));
}

// 40 members of typical corpus art, then `last`.
std::string writePack(const std::filesystem::path& dir, meriskad::testing::PackKind kind,
                      const std::vector<mb::CorpusFile>& corpus, const std::string& last) {
  std::vector<meriskad::testing::PackFile> files;
  for (int i = 0; i < 40; ++i) {
    const mb::CorpusFile& art = corpus[static_cast<std::size_t>(i) % corpus.size()];
    files.push_back({std::to_string(i) + "-" + art.name, art.bytes});
  }
  files.push_back({"LAST.ANS", last});
  const std::string path =
      (dir / (std::string("pack.") + meriskad::testing::describe(kind))).string();
  std::ofstream(path, std::ios::binary) << meriskad::testing::buildPack(kind, files);
  return path;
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
    static std::vector<std::string> packs;
    const std::vector<mb::CorpusFile> all = mb::loadCorpus();
    for (const auto kind : {meriskad::testing::PackKind::zip, meriskad::testing::PackKind::tarGz}) {
      packs.push_back(writePack(dir, kind, all, corpus.front().bytes));
      const std::string label = meriskad::testing::describe(kind);
      benchmark::RegisterBenchmark(("load/largest corpus file, last of 41 in a " + label).c_str(),
                                   loadLastMember, packs.back())
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("list/the 41 members of a " + label).c_str(), listPack,
                                   packs.back())
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
