#pragma once
// What a list of many pieces tells of each without loading it: the SAUCE record at its
// end, its format as far as the record, the name and the first bytes tell, and its size.
// Pure: bytes in, a summary out.

#include <cstdint>
#include <optional>
#include <string_view>

#include "art/Sauce.hpp"
#include "formats/ArtFormat.hpp"

namespace meriskad {

struct ArtSummary {
  std::optional<SauceRecord> sauce;
  ArtFormat format = ArtFormat::ansi;
  std::uint64_t fileSize = 0;
};

// How many of a piece's first bytes summarizeArt looks at.
inline constexpr std::size_t kSummaryHeadSize = 16;

// `head` is the piece's first bytes (kSummaryHeadSize or all there are), `tail` its last
// (kSauceTailSize or all there are), `fileSize` how many it has in all.
[[nodiscard]] ArtSummary summarizeArt(std::string_view name, std::string_view head,
                                      std::string_view tail, std::uint64_t fileSize);

// A short name of the format for a column of a list: "ANSI", "PCB", "XBin", ...
[[nodiscard]] std::string_view shortFormatName(ArtFormat format);

}  // namespace meriskad
