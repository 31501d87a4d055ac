#pragma once
// A list of art to move through: the files named on the command line, the art files of
// a folder, or the art members of a pack; and what a name stands for, from the command
// line or the load prompt.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/ArtFileReader.hpp"
#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "packs/ArtPack.hpp"
#include "playlist/StandardInput.hpp"

namespace meriskad {

// A pack's member is read at most this far: art is far smaller, and a member that
// inflates to gigabytes (a zip bomb) costs no more than this.
inline constexpr std::size_t kMaxMemberBytes = 8 * 1024 * 1024;
// A pack's member of this size or more (as its header says) is never held whole beside what
// it loads into. A zip's is read twice a block at a time: once for its first bytes and its
// last, where its SAUCE record lies, and then into its load; another kind's is decompressed
// once into a temporary file and loaded from there (SpilledMember).
inline constexpr std::int64_t kStreamedMemberBytes = 1 << 20;

struct PlaylistEntry {
  std::string path;                  // the file, or the pack that holds the member
  std::optional<PackMember> member;  // set for a pack's member
  std::string name;                  // what row 25 shows: raw bytes, drawn as code page 437
  // Art read whole ahead of its load: standard input, which can be read only once.
  std::shared_ptr<const StreamCopy> standardInput{};
  // The pack, kept open with its listing by every entry of it.
  std::shared_ptr<const ArtPack> pack = nullptr;
};

// Asked between blocks of every read of a pack: see ArtPack::Interrupted.
using Interrupted = ArtPack::Interrupted;

// A playlist holds at most this many entries, as a pack lists at most this many members.
inline constexpr std::size_t kMaxPlaylistEntries = ArtPack::kMaxMembers;

// What a playlist left out to stay bounded.
struct LeftOut {
  std::size_t entries = 0;         // beyond kMaxPlaylistEntries, from several names
  bool moreFolderFiles = false;    // a folder's art files beyond kMaxPlaylistEntries
  std::size_t foldersTooDeep = 0;  // below kMaxFolderDepth
  std::size_t foldersUnread = 0;   // that could not be opened
};

// A sentence for each thing left out; none when nothing was.
[[nodiscard]] std::vector<std::string> leftOutNotes(const LeftOut& leftOut);

// Whether a file's name marks art by its extension, whatever the letter case: .ans .asc
// .nfo .diz .txt .ice .cia .lgo .drk .pcb .avt .bin .xb .adf .idf .tnd.
[[nodiscard]] bool hasArtExtension(std::string_view name);

// What one name stands for: an art file (itself, whatever its extension), a folder (its
// art files sorted by name bytewise, as `ls` sorts in the C locale; with `recursive` the
// folders inside too), a pack (its art members in the archive's order), or PACK/MEMBER
// (that one member), or "-" (standard input, read whole). A name that exists nowhere is
// tried ignoring letter case. Throws LoadFailure when it names nothing, or nothing to view.
// A member is named by its stored bytes or by its name in UTF-8, either of them also
// ignoring the case of ASCII letters.
// What had to be left out is added to `leftOut` when given.
[[nodiscard]] std::vector<PlaylistEntry> entriesNamed(std::string_view name, bool recursive,
                                                      const Interrupted& interrupted = {},
                                                      LeftOut* leftOut = nullptr);

// The command line's words: `joined` (the words joined with blanks) when it names
// something; otherwise, when every word names something, the entries of each in turn.
// Throws LoadFailure when neither is so. At most kMaxPlaylistEntries in all.
[[nodiscard]] std::vector<PlaylistEntry> entriesFromWords(std::string_view joined,
                                                          const std::vector<std::string>& words,
                                                          bool recursive,
                                                          const Interrupted& interrupted = {},
                                                          LeftOut* leftOut = nullptr);

// Loads the entry into table under a file's limits; a damaged member is a LoadFailure.
// `request` is --format and --width, for the entries the command line named.
ArtDetails loadEntry(RecordTable& table, const PlaylistEntry& entry,
                     const ArtFileReader::Interrupted& interrupted = {},
                     const LoadRequest& request = {});

class Playlist {
 public:
  Playlist() = default;
  // `ring`: next after the last is the first, and previous before the first the last.
  Playlist(std::vector<PlaylistEntry> entries, bool ring);

  std::size_t size() const { return entries_.size(); }
  // From 0.
  std::size_t position() const { return position_; }
  const PlaylistEntry& current() const { return entries_.at(position_); }
  const std::vector<PlaylistEntry>& entries() const { return entries_; }

  bool hasNext() const { return ring_ ? size() > 1 : position_ + 1 < size(); }
  bool hasPrevious() const { return ring_ ? size() > 1 : position_ > 0; }
  // By one entry, forward when `forward`; nothing at an end it cannot pass.
  void step(bool forward);
  void moveTo(std::size_t position);

 private:
  std::vector<PlaylistEntry> entries_;
  std::size_t position_ = 0;
  bool ring_ = false;
};

}  // namespace meriskad
