// Peak memory of the whole viewer process: each file named is loaded by the real binary
// in a pseudo-terminal, past the title and a second into the replay; then VmHWM is read.
//
//   peak_memory VIEWER [FILE...]   (no files: the largest corpus file and a file of
//                                   10000 records of 255 bytes)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/RecordTable.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "tests/pty/PtyRunner.hpp"

namespace {

using namespace meriskad::bench;
using namespace std::chrono_literals;

long peakOf(const std::string& viewer, const std::string& file) {
  meriskad::testing::PtyOptions options;
  options.program = viewer;
  options.arguments = {file};
  meriskad::testing::PtyRunner child(options, nullptr);
  child.pumpUntil([&] { return child.transcript().find("Continue") != std::string::npos; }, 30s);
  child.send(" ");
  child.pump(1s);
  const long peak = child.peakResidentKb();
  child.send("\x1b");
  child.waitExit(5s);
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIEWER [FILE...]\n", argv[0]);
    return 2;
  }
  const std::string viewer = std::filesystem::absolute(argv[1]).string();
  std::vector<std::string> files(argv + 2, argv + argc);
  const std::filesystem::path full =
      std::filesystem::temp_directory_path() / ("meriskad-full-" + std::to_string(getpid()));
  if (files.empty()) {
    const auto corpus = largestAndTypical(loadCorpus());
    if (!corpus.empty())
      files.push_back((std::filesystem::path(MERISKAD_CORPUS_DIR) / corpus.front().name).string());
    // The most a table can hold: 10000 records at the length limit.
    std::ofstream out(full, std::ios::binary);
    const std::string line(meriskad::kMaxRecordLength - 2, '\xdb');
    for (std::size_t i = 0; i < meriskad::kMaxRecords; ++i)
      out << line << "\r\n";
    files.push_back(full.string());
  }
  for (const std::string& file : files) {
    std::printf("%-60s %10ju bytes  peak resident %6ld kB\n", file.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)),
                peakOf(viewer, file));
  }
  std::filesystem::remove(full);
  return 0;
}
