// The pack reader on any bytes, as a pack in memory: it says the same thing whichever way
// it is asked (isPack, the listing), the listing stays bounded and in the archive's order,
// and a member never yields more than was asked for, damaged or not, nor other bytes read a
// block at a time than read whole.

#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.hpp"
#include "packs/ArtPack.hpp"

namespace meriskad::fuzz {

void packsOneInput(std::string_view data) {
  const ArtPack pack = ArtPack::inMemory(data);
  const bool isPack = pack.isPack();
  std::vector<PackMember> members;
  try {
    members = pack.members();
  } catch (const PackFailure&) {
    check(!isPack, "a pack whose listing fails at once");
    return;
  }
  check(isPack || members.empty(), "members in what is no pack");
  check(members.size() <= ArtPack::kMaxMembers, "the listing is not bounded");
  for (std::size_t i = 1; i < members.size(); ++i)
    check(members[i - 1].index < members[i].index, "members out of the archive's order");
  constexpr std::size_t kAsked = 64 * 1024;
  // The first few members, and the last: skipping to it crosses every member before it.
  for (std::size_t i = 0; i < members.size(); i = i < 3 ? i + 1 : members.size() - 1) {
    std::optional<std::string> whole;
    try {
      whole = pack.read(members[i], kAsked);
      check(whole->size() <= kAsked, "more read than asked for");
    } catch (const PackFailure&) {
      // A damaged member is a failure of that member alone.
    }
    // Read a block at a time (a zip's, through its directory), a member gives the same bytes
    // as read whole, or the same failure.
    try {
      if (const ArtPack::Blocks blocks = pack.readInBlocks(members[i], kAsked)) {
        std::string pieces(1000, '\0'), read;
        while (const std::size_t got = blocks(pieces.data(), pieces.size()))
          read.append(pieces, 0, got);
        check(whole && read == *whole, "a member read in blocks is not the member read whole");
      }
    } catch (const PackFailure&) {
      check(!whole, "a member read whole fails read in blocks");
    }
    if (i == members.size() - 1) break;
  }
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::packsOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
