#pragma once
// The art the benchmarks run on: the shared corpus of real files, read at run time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad::bench {

struct CorpusFile {
  std::string name;
  std::string bytes;  // the whole file, SAUCE and all
};

// Every art file in the corpus directory, by name; empty when the corpus is absent.
std::vector<CorpusFile> loadCorpus();
// The same for a measurement that needs the corpus: where there is none, it says so on
// stderr and ends the program with status 1.
std::vector<CorpusFile> requireCorpus();

// The three largest files and the three closest to the median size, largest first.
std::vector<CorpusFile> largestAndTypical(std::vector<CorpusFile> corpus);

// The file's art: everything before the first byte 26, where the viewer stops reading.
std::string_view artBytes(std::string_view file);

// What a user without the viewer would send: the art as UTF-8, every byte from 128 up
// turned into its code page 437 glyph and everything below left alone, escape
// sequences and controls included.
std::string passthroughUtf8(std::string_view art);

std::string readWholeFile(const std::string& path);

}  // namespace meriskad::bench
