#include "playlist/MemberEnds.hpp"

#include <algorithm>

#include "art/ArtSummary.hpp"
#include "art/Sauce.hpp"

namespace meriskad {

void MemberEnds::add(std::string_view block) {
  head += block.substr(0, kSummaryHeadSize - head.size());
  // Only the last kSauceTailSize bytes of a large block are worth copying.
  tail += block.substr(block.size() - std::min(block.size(), kSauceTailSize));
  if (tail.size() > kSauceTailSize) tail.erase(0, tail.size() - kSauceTailSize);
  size += block.size();
}

MemberEnds readMemberEnds(const ArtPack& pack, const PackMember& member, std::size_t maxBytes) {
  MemberEnds ends;
  pack.readEachBlock(member, maxBytes, [&ends](std::string_view block) { ends.add(block); });
  return ends;
}

}  // namespace meriskad
