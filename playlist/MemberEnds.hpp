#pragma once
// A pack member's first and last bytes and its size, found by reading it through once a
// block at a time and keeping only those: what a list's summary needs of it, and what a
// large member's load needs to know before it reads the member again into its picture or
// its records, or while it spills the member into a file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packs/ArtPack.hpp"

namespace meriskad {

struct MemberEnds {
  std::uint64_t size = 0;
  std::string head;  // the first 16 bytes, or all there are
  std::string tail;  // the last kSauceTailSize bytes, or all there are

  // Takes in the member's next block.
  void add(std::string_view block);
};

// The ends of at most the first `maxBytes` of the member, of any kind of pack, in one pass
// over it (ArtPack::readEachBlock). Throws PackFailure as a read does.
[[nodiscard]] MemberEnds readMemberEnds(const ArtPack& pack, const PackMember& member,
                                        std::size_t maxBytes);

}  // namespace meriskad
