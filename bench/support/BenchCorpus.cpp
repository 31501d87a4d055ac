/*
 * Reads the .ans files of the corpus directory into memory and prepares their bytes for the
 * benchmarks. Loading yields a list sorted by name, which can then be cut down to a few files by
 * size. Two further helpers work on one file's bytes: one trims them to the art, the other turns
 * that art into UTF-8 for a terminal that expects it.
 */
#include "bench/support/BenchCorpus.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/Cp437.hpp"

namespace meriskad::bench {

// A file that can't be opened gives an empty string, just as an empty file does.
std::string readWholeFile(const std::string& path) {
  std::string bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    std::array<char, 65536> chunk{};
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;)
      bytes.append(chunk.data(), n);
    std::fclose(in);
  }
  return bytes;
}

std::vector<CorpusFile> loadCorpus() {
  namespace fs = std::filesystem;
  std::vector<CorpusFile> files;
  const fs::path dir(MERISKAD_CORPUS_DIR);
  if (!fs::is_directory(dir)) return files;
  // Only the top level is read, in unspecified order, hence the sort below.
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".ans") continue;
    files.push_back({entry.path().filename().string(), readWholeFile(entry.path().string())});
  }
  std::sort(files.begin(), files.end(),
            [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
  return files;
}

std::vector<CorpusFile> requireCorpus() {
  std::vector<CorpusFile> files = loadCorpus();
  if (files.empty()) {
    std::fprintf(stderr, "no corpus at %s\n", MERISKAD_CORPUS_DIR);
    std::exit(1);
  }
  return files;
}

std::vector<CorpusFile> largestAndTypical(std::vector<CorpusFile> corpus) {
  std::sort(corpus.begin(), corpus.end(), [](const CorpusFile& a, const CorpusFile& b) {
    return a.bytes.size() > b.bytes.size();
  });
  // From seven files up, the middle three stay in range: seven give middle 5, so indices 4 to 6.
  if (corpus.size() <= 6) return corpus;
  std::vector<CorpusFile> chosen(corpus.begin(), corpus.begin() + 3);
  // The middle three of the rest by size stand for the typical file.
  const std::size_t middle = 3 + (corpus.size() - 3) / 2;
  for (std::size_t i = middle - 1; i <= middle + 1; ++i)
    chosen.push_back(corpus[i]);
  return chosen;
}

// Without a 0x1A, find gives npos and min keeps the whole file. The result is a view into the
// caller's bytes, which must outlive it.
std::string_view artBytes(std::string_view file) {
  return file.substr(0, std::min(file.find('\x1a'), file.size()));
}

std::string passthroughUtf8(std::string_view art) {
  std::string out;
  out.reserve(art.size() * 2);
  for (const char c : art) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Escape sequences are ASCII, so they pass through unchanged.
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.append(cp437ToUtf8(byte));
    }
  }
  return out;
}

}  // namespace meriskad::bench
