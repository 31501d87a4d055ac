/*
 * Lists a pack's member names for completion; a file that is no pack, a failed read and exhausted
 * memory all give the same empty result.
 */
#include "playlist/PackMemberNames.hpp"

#include <new>

#include "packs/ArtPack.hpp"

namespace meriskad {

std::optional<std::vector<std::string>> packMemberNames(const std::string& path) {
  try {
    const ArtPack pack = ArtPack::inFile(path);
    if (!pack.isPack()) return std::nullopt;
    std::vector<std::string> names;
    for (const PackMember& member : pack.members())
      names.push_back(member.name);
    return names;
  } catch (const PackFailure&) {
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

}  // namespace meriskad
