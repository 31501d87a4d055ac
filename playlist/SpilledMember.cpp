/*
 * Decompresses a pack's member once into a temporary file, then feeds the file to the loader in
 * blocks. The ends are gathered during that same pass, because the loader wants them before the
 * first block.
 */
#include "playlist/SpilledMember.hpp"

#include <memory>
#include <utility>

#include "art/LoadFailure.hpp"
#include "console/ReadAt.hpp"
#include "console/UniqueFd.hpp"
#include "playlist/MemberEnds.hpp"
#include "playlist/StandardInput.hpp"

namespace meriskad {

namespace {

// The file's bytes front to back, from its first.
ByteReader::Source fileSource(UniqueFd file) {
  // Copies of this function share one descriptor, open until the last is gone, but each counts its
  // own offset. Reading by offset matters: writing left the descriptor's own position at the end.
  return [file = std::make_shared<UniqueFd>(std::move(file)), offset = std::uint64_t{0}](
             char* into, std::size_t capacity) mutable {
    const ReadAtResult got = readWholeAt(file->get(), offset, into, capacity);
    if (got.error != 0) throw systemFailure(got.error);
    offset += got.bytes;
    return got.bytes;
  };
}

}  // namespace

ArtDetails loadSpilledMember(RecordTable& table, std::string_view name, const ArtPack& pack,
                             const PackMember& member, std::size_t maxBytes,
                             const LoadRequest& request) {
  StreamCopier copier(unnamedTemporaryFile());
  MemberEnds ends;
  pack.readEachBlock(member, maxBytes, [&](std::string_view block) {
    ends.add(block);
    copier.add(block);
  });
  StreamCopy copy = copier.finish();
  // No file means none could be made or a write failed; the copier then holds all the bytes.
  if (!copy.file) return loadArtData(table, name, copy.bytes, request);
  return loadArtStream(table, name,
                       StreamedArt{ends.size, std::move(ends.head), std::move(ends.tail),
                                   fileSource(std::move(copy.file))},
                       request);
}

}  // namespace meriskad
