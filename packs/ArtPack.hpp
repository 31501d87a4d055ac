#pragma once
// An artpack: an archive (zip, lzh/lha, rar, 7z, tar, tar.gz and the like, told by its
// content) read through libarchive. Nothing is ever unpacked to disk: the members are
// listed from their headers, and only the one member asked for is decompressed, into
// memory and no further than a bound. Member names are data to show, never paths.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad {

// The archive cannot be read, or the member asked for is damaged.
struct PackFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PackMember {
  std::size_t index = 0;   // its place among all the archive's entries, from 0
  std::string name;        // as the archive stores it: raw bytes, often code page 437
  std::int64_t size = -1;  // as its header says; -1 when it does not say
};

class ArtPack {
 public:
  // Listing stops here, so a pack of a million empty entries stays a bounded list.
  static constexpr std::size_t kMaxMembers = 10000;

  // The pack in the named file; nothing is read until asked.
  static ArtPack inFile(std::string path);
  // The pack in bytes the caller keeps alive as long as the pack (for the fuzzer and tests).
  static ArtPack inMemory(std::string_view bytes);

  // Whether the content is an archive of a kind this reader knows with at least one entry:
  // its first header reads.
  bool isPack() const;

  // The regular files in it, in the archive's order (folders and links left out), at most
  // kMaxMembers. Throws PackFailure when the archive cannot be opened or its headers break
  // off before any member; a break later ends the list where it broke.
  std::vector<PackMember> members() const;

  // The member's data, decompressed into memory, at most `maxBytes` of it: whatever lies
  // beyond is never decompressed. Throws PackFailure when the member cannot be read.
  std::string read(const PackMember& member, std::size_t maxBytes) const;

 private:
  ArtPack() = default;

  std::optional<std::string> path_;
  std::string_view bytes_;
};

}  // namespace meriskad
