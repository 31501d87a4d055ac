#pragma once
// A large member of a pack other than a zip, loaded without being held whole beside what it
// loads into. Such a pack reaches a member only by decompressing the archive up to it, so the
// member is decompressed once, in one pass, into an unnamed temporary file (its ends kept on
// the way), and loaded from the file a block at a time, as a zip's member is loaded from the
// pack. Where no such file can be made, or the disk fills, the member is held in memory.

#include <cstddef>
#include <string_view>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "packs/ArtPack.hpp"

namespace meriskad {

// Loads at most the first `maxBytes` of the member into `table` as a file of those bytes
// would load, named `name`. Throws PackFailure as ArtPack::read does, and LoadFailure as a
// load does.
ArtDetails loadSpilledMember(RecordTable& table, std::string_view name, const ArtPack& pack,
                             const PackMember& member, std::size_t maxBytes,
                             const LoadRequest& request = {});

}  // namespace meriskad
