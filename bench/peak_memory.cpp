// Peak memory of the whole viewer process: each file named is loaded by the real binary
// in a pseudo-terminal, past the title, and finished at once with Enter, so the whole
// picture is in the canvas; a second later, at the end menu, VmHWM is read. Then the same
// file is loaded again from the load prompt, over the table that holds it, finished the
// same way, and VmHWM is read a second later.
//
//   peak_memory VIEWER [FILE...]   (no files: the largest corpus file and files of
//                                   10000 records of 255 and of 250 bytes)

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

using meriskad::testing::PtyOptions;
using meriskad::testing::PtyRunner;

// Reads until `text` has come since the call.
void readUntil(PtyRunner& child, std::string_view text) {
  const std::size_t from = child.transcript().size();
  child.pumpUntil([&] { return child.transcript().find(text, from) != std::string::npos; }, 30s);
}

struct Peaks {
  long loaded = -1;    // a second into the first replay
  long reloaded = -1;  // a second into the replay after loading the file again
};

Peaks peaksOf(const std::string& viewer, const std::string& file) {
  PtyOptions options;
  options.program = viewer;
  options.arguments = {file};
  PtyRunner child(options, nullptr);
  Peaks peaks;
  readUntil(child, "Continue");
  // The space ends the title's wait; each Enter waits for the replay's first key poll.
  child.send(" \r");
  child.pump(1s);
  peaks.loaded = child.peakResidentKb();
  child.send("L");
  readUntil(child, "Filename?");
  child.send(file + "\r\r");
  child.pump(1s);
  peaks.reloaded = child.peakResidentKb();
  child.send("\x1b");
  child.waitExit(5s);
  return peaks;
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
  const std::filesystem::path nearFull =
      std::filesystem::temp_directory_path() / ("meriskad-near-" + std::to_string(getpid()));
  if (files.empty()) {
    const auto corpus = largestAndTypical(loadCorpus());
    if (!corpus.empty())
      files.push_back((std::filesystem::path(MERISKAD_CORPUS_DIR) / corpus.front().name).string());
    // The most a table can hold: 10000 records at the length limit; and 10000 records a
    // few bytes short of it, which a table reserved for the limits does not fit exactly.
    const auto writeRecords = [](const std::filesystem::path& path, std::size_t length) {
      std::ofstream out(path, std::ios::binary);
      const std::string line(length - 2, '\xdb');
      for (std::size_t i = 0; i < meriskad::kMaxRecords; ++i)
        out << line << "\r\n";
    };
    writeRecords(full, meriskad::kMaxRecordLength);
    writeRecords(nearFull, meriskad::kMaxRecordLength - 5);
    files.push_back(full.string());
    files.push_back(nearFull.string());
  }
  std::printf("%-50s %10s %14s %14s\n", "file", "bytes", "loaded HWM kB", "reload HWM kB");
  for (const std::string& file : files) {
    const Peaks peaks = peaksOf(viewer, file);
    std::printf("%-50s %10ju %14ld %14ld\n", file.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)), peaks.loaded,
                peaks.reloaded);
  }
  std::filesystem::remove(full);
  std::filesystem::remove(nearFull);
  return 0;
}
