#pragma once
// An artpack: an archive (zip, lzh/lha, rar, 7z, tar, tar.gz and the like, told by its
// content) read through libarchive. Nothing is unpacked to disk here: the members are
// listed once from their headers and the listing kept, and only the member asked for is
// decompressed, into memory or a block at a time to the caller, and no further than a
// bound. A zip's member is read by seeking straight to it through the directory; in the
// other kinds, members read in the archive's order are read in one pass front to back.
// Member names are data to show, never paths.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packs/MemberName.hpp"
#include "packs/PackFailure.hpp"

namespace meriskad {

// A read or a listing abandoned because the Interrupted check asked for it.
struct PackInterrupted : PackFailure {
  PackInterrupted() : PackFailure("interrupted") {}
};

struct PackMember {
  std::size_t index = 0;                        // its place among all the archive's entries, from 0
  std::string name;                             // as the archive stores it: raw bytes
  NameEncoding encoding = NameEncoding::cp437;  // UTF-8 where the archive says so
  std::int64_t size = -1;                       // as its header says; -1 when it does not say
  std::uint64_t localHeader = 0;                // a zip's member: where its local header starts

  std::string utf8Name() const { return nameAsUtf8(name, encoding); }
  std::string cp437Name() const { return nameAsCp437(name, encoding); }
};

class ArtPack {
 public:
  // Asked between blocks of every read, skip and listing: true abandons the work with
  // PackInterrupted. It may also throw, and what it throws comes out of the pack's call.
  using Interrupted = std::function<bool()>;

  // Listing stops here, so a pack of a million empty entries stays a bounded list.
  static constexpr std::size_t kMaxMembers = 10000;

  // The pack in the named file, opened when first asked about and kept open.
  static ArtPack inFile(std::string path, Interrupted interrupted = {});
  // The pack in bytes the caller keeps alive as long as the pack (for the fuzzer and tests).
  static ArtPack inMemory(std::string_view bytes, Interrupted interrupted = {});

  ArtPack(ArtPack&&) noexcept;
  ArtPack& operator=(ArtPack&&) noexcept;
  ~ArtPack();

  // Whether the content is an archive of a kind this reader knows with at least one entry:
  // its first header reads. Throws only PackInterrupted, or what Interrupted throws, and
  // ArchiveLibraryMissing for what may be such an archive when libarchive is not installed.
  bool isPack() const;

  // The regular files in it, in the archive's order (folders and links left out), at most
  // kMaxMembers, listed on the first call. Throws PackFailure when the archive cannot be
  // opened or its headers break off before any member; a break later ends the list where
  // it broke.
  const std::vector<PackMember>& members() const;

  // The member's data, decompressed into memory, at most `maxBytes` of it: whatever lies
  // beyond is never decompressed. Throws PackFailure when the member cannot be read, is
  // encrypted, or its method would need more memory than kDecoderMemoryBudget.
  std::string read(const PackMember& member, std::size_t maxBytes) const;

  // Called with each block of a member's data as it is decompressed.
  using BlockSink = std::function<void(std::string_view block)>;
  // The data read() gives, handed to `sink` a block at a time in one pass, so that a large
  // member of any kind is never held whole: in the other kinds than zip, members taken in
  // order are reached in the one pass over the archive that read() makes. Throws as read()
  // does, and what the sink throws comes out as it is.
  void readEachBlock(const PackMember& member, std::size_t maxBytes, const BlockSink& sink) const;

  // Up to `capacity` more of a member's data into `into`, 0 at its end; throws as read().
  using Blocks = std::function<std::size_t(char* into, std::size_t capacity)>;
  // The data read() gives, handed out a block at a time as it is decompressed, so a large
  // member is never held whole; each call reads it again from its start. Only a zip's
  // members, which are read straight from where they lie, come so: for the other kinds,
  // nothing, since each call would decompress the archive again up to the member, where
  // readEachBlock() takes members in order in one pass.
  Blocks readInBlocks(const PackMember& member, std::size_t maxBytes) const;

 private:
  struct State;
  explicit ArtPack(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace meriskad
