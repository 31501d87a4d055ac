#include "art/ArtSummary.hpp"

#include <array>

namespace meriskad {

ArtSummary summarizeArt(std::string_view name, std::string_view head, std::string_view tail,
                        std::uint64_t fileSize) {
  ArtSummary summary;
  summary.fileSize = fileSize;
  summary.sauce = findSauce(tail, fileSize).record;
  FormatClues clues;
  clues.fileName = name;
  if (summary.sauce) {
    clues.sauceDataType = summary.sauce->dataType;
    clues.sauceFileType = summary.sauce->fileType;
  }
  // The first bytes tell an image format's header; a stream format shown by its content
  // alone (UTF-8, PCBoard codes) would take the whole art to tell.
  const ArtFormat shown = formatFromContent(head);
  summary.format = formatFromClues(clues).value_or(isImageFormat(shown) ? shown : ArtFormat::ansi);
  return summary;
}

std::string_view shortFormatName(ArtFormat format) {
  static constexpr std::array<std::string_view, 9> kNames = {"ANSI", "PCB", "AVT", "UTF-8", "BIN",
                                                             "XBin", "ADF", "IDF", "TND"};
  return kNames[static_cast<std::size_t>(format)];
}

}  // namespace meriskad
