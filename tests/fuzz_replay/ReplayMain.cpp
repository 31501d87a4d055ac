// Runs every file of the given directories through one fuzz target's entry point,
// without libFuzzer: the seed corpora become ordinary test cases in every build.
// The first directory (the target's seeds) must hold files; the others are read
// when present, as the shared art corpus may be missing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesUnder(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same order on every run
  return files;
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_DIR [MORE_DIRS...]\n", argv[0]);
    return 2;
  }
  std::size_t seeds = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path directory = argv[i];
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
      if (i == 1) {
        std::fprintf(stderr, "no seed directory %s\n", argv[i]);
        return 1;
      }
      std::printf("skipped %s: not present\n", argv[i]);
      continue;
    }
    const std::vector<fs::path> files = filesUnder(directory);
    if (i == 1 && files.empty()) {
      std::fprintf(stderr, "no seeds in %s\n", argv[i]);
      return 1;
    }
    for (const fs::path& file : files) {
      const std::string bytes = contentsOf(file);
      // A crash or a failed check aborts here, naming the file first.
      std::fprintf(stderr, "%s\n", file.c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    seeds += files.size();
  }
  std::printf("replayed %zu files\n", seeds);
  return 0;
}
