#pragma once
// The art the real-terminal checks show: our sample, and the corpus of real art beside the
// checkout when it is there.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace meriskad::testing {

inline std::string samplePiece() {
  return std::string(MERISKAD_EXAMPLES_DIR) + "/harbour.ans";
}

// The sample first, then every ANSI file of the corpus in name order.
inline std::vector<std::string> sampleAndCorpusPieces() {
  std::vector<std::string> pieces{samplePiece()};
  if (std::filesystem::is_directory(MERISKAD_CORPUS_DIR))
    for (const auto& entry : std::filesystem::directory_iterator(MERISKAD_CORPUS_DIR)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".ans" || ext == ".ANS"))
        pieces.push_back(entry.path().string());
    }
  std::sort(pieces.begin() + 1, pieces.end());
  return pieces;
}

}  // namespace meriskad::testing
