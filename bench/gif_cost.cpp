// What --gif costs for each character the replay draws, over the corpus: the time the
// whole export takes (the art loaded, the replay run on its own clock, every frame
// encoded and written) and the bytes the GIF holds, file by file and over the corpus.
// The fastest of five runs of each file counts.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/ExportRun.hpp"
#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"

namespace {

namespace mb = meriskad::bench;
using namespace meriskad;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

}  // namespace

int main() {
  const std::vector<mb::CorpusFile> files = mb::requireCorpus();
  const std::filesystem::path gif = std::filesystem::temp_directory_path() /
                                    ("meriskad-gif-cost-" + std::to_string(getpid()) + ".gif");
  std::printf("%-44s %9s %9s %10s %8s %8s %9s\n", "file", "chars", "replay s", "gif bytes", "ms",
              "us/char", "bytes/ch");
  double allChars = 0, allBytes = 0, allSeconds = 0;
  for (const mb::CorpusFile& file : files) {
    Options options;
    options.names = {(std::filesystem::path(MERISKAD_CORPUS_DIR) / file.name).string()};
    options.gifFile = gif.string();
    double fastest = 1e9;
    for (int run = 0; run < kRuns; ++run) {
      std::ostringstream out, errors;
      const Clock::time_point start = Clock::now();
      if (runExports(options, out, errors) != 0) {
        std::fprintf(stderr, "%s: %s", file.name.c_str(), errors.str().c_str());
        return 1;
      }
      fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Every byte of the art is one paced character of the replay.
    const double chars = static_cast<double>(splitIntoRecords(file.bytes).text().size());
    const auto bytes = static_cast<double>(std::filesystem::file_size(gif));
    allChars += chars;
    allBytes += bytes;
    allSeconds += fastest;
    std::printf("%-44s %9.0f %9.1f %10.0f %8.2f %8.3f %9.2f\n", file.name.c_str(), chars,
                chars * 0.004, bytes, fastest * 1e3, fastest * 1e6 / chars, bytes / chars);
  }
  std::printf("%-44s %9.0f %9.1f %10.0f %8.2f %8.3f %9.2f\n", "whole corpus", allChars,
              allChars * 0.004, allBytes, allSeconds * 1e3, allSeconds * 1e6 / allChars,
              allBytes / allChars);
  std::filesystem::remove(gif);
  return 0;
}
