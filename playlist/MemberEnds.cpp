#include "playlist/MemberEnds.hpp"

#include <memory>
#include <string_view>

#include "art/ArtSummary.hpp"
#include "art/Sauce.hpp"

namespace meriskad {

std::optional<MemberEnds> readMemberEnds(const ArtPack& pack, const PackMember& member,
                                         std::size_t maxBytes) {
  const ArtPack::Blocks blocks = pack.readInBlocks(member, maxBytes);
  if (!blocks) return std::nullopt;
  constexpr std::size_t kBlock = 64 * 1024;
  MemberEnds ends;
  const std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(kBlock);
  while (const std::size_t got = blocks(block.get(), kBlock)) {
    const std::string_view bytes(block.get(), got);
    ends.head += bytes.substr(0, kSummaryHeadSize - ends.head.size());
    ends.tail += bytes;
    if (ends.tail.size() > kSauceTailSize) ends.tail.erase(0, ends.tail.size() - kSauceTailSize);
    ends.size += got;
  }
  return ends;
}

}  // namespace meriskad
