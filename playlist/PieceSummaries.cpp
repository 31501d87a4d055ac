#include "playlist/PieceSummaries.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "console/ReadAt.hpp"
#include "console/UniqueFd.hpp"
#include "playlist/MemberEnds.hpp"

namespace meriskad {

namespace {

ArtSummary summaryOfBytes(const PlaylistEntry& entry, std::string_view bytes) {
  return summarizeArt(entry.name, bytes.substr(0, kSummaryHeadSize),
                      bytes.substr(bytes.size() - std::min(bytes.size(), kSauceTailSize)),
                      bytes.size());
}

// A member is read through for its ends without being held whole; in the kinds other than
// zip, in one pass over the archive for a list of them all.
ArtSummary summaryOfMember(const PlaylistEntry& entry, const ArtPack& pack) {
  const MemberEnds ends = readMemberEnds(pack, *entry.member, kMaxMemberBytes);
  return summarizeArt(entry.name, ends.head, ends.tail, ends.size);
}

// `size` bytes from `offset`, or as many as there are.
std::string readAt(int fd, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  bytes.resize(readWholeAt(fd, offset, bytes.data(), size).bytes);
  return bytes;
}

// Opening without blocking, so that a named pipe in a folder cannot hold the list up.
ArtSummary summaryOfFile(const PlaylistEntry& entry, const std::string& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kSauceTailSize));
  return summarizeArt(entry.name, readAt(file.get(), 0, kSummaryHeadSize),
                      readAt(file.get(), size - tailSize, tailSize), size);
}

}  // namespace

ArtSummary summaryOf(const PlaylistEntry& entry) {
  try {
    if (const StreamCopy* copy = entry.standardInput.get())
      return copy->file ? summaryOfFile(entry, copy->path()) : summaryOfBytes(entry, copy->bytes);
    if (!entry.member) return summaryOfFile(entry, entry.path);
    // A pack's entries share it, open with its listing: a zip's members are reached by
    // seeking, the other kinds' read in the archive's order in one pass.
    if (entry.pack) return summaryOfMember(entry, *entry.pack);
    return summaryOfMember(entry, ArtPack::inFile(entry.path));
  } catch (const PackFailure&) {
  } catch (const std::bad_alloc&) {
  }
  return {};
}

std::vector<ArtSummary> summariesOf(const Playlist& playlist) {
  std::vector<ArtSummary> summaries;
  summaries.reserve(playlist.size());
  for (const PlaylistEntry& entry : playlist.entries())
    summaries.push_back(summaryOf(entry));
  return summaries;
}

}  // namespace meriskad
