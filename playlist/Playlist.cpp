/*
 * Turns a name from the command line or the load prompt into playlist entries, loads an entry into
 * a record table, and steps through the list. A name goes from entriesFromWords through
 * entriesNamed to entriesOrNothing, which tries standard input, then an existing path, then
 * PACK/MEMBER. Entries made from a pack share the opened pack, so loadEntry need not open it
 * again. entriesNamed and loadEntry turn pack failures and exhausted memory into LoadFailure, on
 * which entriesFromWords relies to fall back from the joined words to each one.
 */
#include "playlist/Playlist.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "art/CaseInsensitivePath.hpp"
#include "art/LoadFailure.hpp"
#include "playlist/FolderWalk.hpp"
#include "playlist/MemberEnds.hpp"
#include "playlist/SpilledMember.hpp"
#include "playlist/StandardInput.hpp"

namespace meriskad {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are folded, whatever the locale, so bytes from 0x80 up must match exactly.
char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowered(x) == lowered(y);
         });
}

// The longest name a path may have for the system to open it.
constexpr std::size_t kMaxPathLength = 4096;

// The path that `name` names, exactly or else ignoring letter case; none when nothing does.
std::optional<std::string> existingPath(std::string_view name) {
  // A NUL inside the name would end the path early in the system call, and a shorter path than the
  // one given would be looked up.
  if (name.empty() || name.size() >= kMaxPathLength || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  // With the error code a status that fails counts as nothing there, instead of throwing.
  const auto exists = [](const std::string& path) {
    std::error_code error;
    return fs::exists(fs::status(path, error));
  };
  const std::string path(name);
  if (exists(path)) return path;
  // "FILE/" is nothing, however the letters are matched.
  std::optional<std::string> match = resolveCaseInsensitive(path);
  if (match && !exists(*match)) match.reset();
  return match;
}

bool isRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::status(path, error));
}

std::shared_ptr<const ArtPack> openPack(const std::string& path, const Interrupted& interrupted) {
  return std::make_shared<const ArtPack>(ArtPack::inFile(path, interrupted));
}

PlaylistEntry memberEntry(const std::shared_ptr<const ArtPack>& pack, const std::string& path,
                          const PackMember& member) {
  // The null is the standardInput field: loadEntry looks at that first, so it must stay unset for
  // a member to be read from its pack.
  return {path, member, member.cp437Name(), nullptr, pack};
}

std::vector<PlaylistEntry> packEntries(const std::shared_ptr<const ArtPack>& pack,
                                       const std::string& path) {
  std::vector<PlaylistEntry> entries;
  // A pack without a member of a known extension gives an empty list, which entriesNamed reports
  // as "no art files in it".
  for (const PackMember& member : pack->members()) {
    if (hasArtExtension(member.name)) entries.push_back(memberEntry(pack, path, member));
  }
  return entries;
}

std::vector<PlaylistEntry> folderEntries(const std::string& folder, bool recursive,
                                         LeftOut& leftOut) {
  FolderWalk walk = walkFolder(folder, recursive, kMaxPlaylistEntries);
  // Added to what is there, not assigned, so that notes of an earlier folder are kept.
  leftOut.moreFolderFiles = leftOut.moreFolderFiles || walk.moreFiles;
  leftOut.foldersTooDeep += walk.foldersTooDeep;
  leftOut.foldersUnread += walk.foldersUnread;
  std::vector<PlaylistEntry> entries;
  for (FoundFile& file : walk.files)
    entries.push_back({std::move(file.path), std::nullopt, std::move(file.name), nullptr});
  return entries;
}

bool memberIsNamed(const PackMember& member, std::string_view wanted, bool ignoringCase) {
  const auto same = [&](std::string_view name) {
    return ignoringCase ? equalIgnoringCase(name, wanted) : name == wanted;
  };
  if (same(member.name)) return true;
  // Its UTF-8 name differs only where code page 437 bytes beyond ASCII are turned.
  const bool ascii = std::all_of(member.name.begin(), member.name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // A stored name holding the byte 0x81 (ü in code page 437) is thus also found by the UTF-8 bytes
  // C3 BC that a terminal sends.
  return member.encoding == NameEncoding::cp437 && !ascii && same(member.utf8Name());
}

// PACK/MEMBER: the leading part that is a regular file, found from the left one part at a
// time (each folder on the way looked up once, and the search given up at the first part
// that names nothing), with a member of the rest's name.
std::optional<PlaylistEntry> packMemberNamed(std::string_view name,
                                             const Interrupted& interrupted) {
  if (name.size() >= kMaxPathLength) return std::nullopt;
  // The search starts at 1 so that a leading slash does not yield an empty part.
  // "/art/x.zip/a.ans" is tried as "/art", a folder, then as "/art/x.zip", a file, which leaves
  // "a.ans" as the member wanted.
  for (std::size_t slash = name.find('/', 1); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    const std::optional<std::string> part = existingPath(name.substr(0, slash));
    if (!part) return std::nullopt;
    // A folder leads on to the next slash. The first regular file settles the search either way,
    // since nothing can lie below it but a pack's members.
    if (!isRegularFile(*part)) continue;
    const std::shared_ptr<const ArtPack> pack = openPack(*part, interrupted);
    if (!pack->isPack()) return std::nullopt;
    const std::string_view wanted = name.substr(slash + 1);
    // The whole pack is searched for the exact name before letter case is ignored: with README.TXT
    // listed ahead of readme.txt, asking for "readme.txt" still gives the second.
    for (const bool ignoringCase : {false, true}) {
      for (const PackMember& member : pack->members())
        if (memberIsNamed(member, wanted, ignoringCase)) return memberEntry(pack, *part, member);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// The order decides what wins: a path that exists is never taken as PACK/MEMBER. An empty result
// means either that nothing has the name or that it holds no art; entriesNamed tells the two
// apart.
std::vector<PlaylistEntry> entriesOrNothing(std::string_view name, bool recursive,
                                            const Interrupted& interrupted, LeftOut& leftOut) {
  // As for less and cat: a file named "-" is reached as ./-.
  if (name == kStandardInputName)
    return {{std::string(name), std::nullopt, std::string(name), standardInputArt()}};
  if (const std::optional<std::string> path = existingPath(name)) {
    std::error_code error;
    if (fs::is_directory(fs::status(*path, error))) return folderEntries(*path, recursive, leftOut);
    // Only a regular file is looked into: a pipe or a device is read once, as art.
    if (isRegularFile(*path)) {
      // Packs are known by content, not by extension. A file that is no pack falls through and
      // becomes a single entry of its own.
      const std::shared_ptr<const ArtPack> pack = openPack(*path, interrupted);
      if (pack->isPack()) return packEntries(pack, *path);
    }
    // Shown by its own name: a shell's `*.ANS` hands over whole paths, whose folders would
    // take row 25's room.
    const std::string shown = fs::path(name).filename().string();
    return {{*path, std::nullopt, shown.empty() ? std::string(name) : shown, nullptr}};
  }
  if (std::optional<PlaylistEntry> member = packMemberNamed(name, interrupted))
    return {std::move(*member)};
  return {};
}

}  // namespace

std::vector<std::string> leftOutNotes(const LeftOut& leftOut) {
  const std::string most = std::to_string(kMaxPlaylistEntries);
  std::vector<std::string> notes;
  if (leftOut.entries > 0)
    notes.push_back("the playlist holds " + most +
                    " entries at most: " + std::to_string(leftOut.entries) + " more were left out");
  if (leftOut.moreFolderFiles)
    notes.push_back("a folder holds more than " + most + " art files: the rest were left out");
  if (leftOut.foldersTooDeep > 0)
    notes.push_back(std::to_string(leftOut.foldersTooDeep) + " folders deeper than " +
                    std::to_string(kMaxFolderDepth) + " levels were left out");
  if (leftOut.foldersUnread > 0)
    notes.push_back(std::to_string(leftOut.foldersUnread) + " folders could not be read");
  return notes;
}

bool hasArtExtension(std::string_view name) {
  static constexpr std::array<std::string_view, 16> kExtensions{
      ".ans", ".asc", ".nfo", ".diz", ".txt", ".ice", ".cia", ".lgo",
      ".drk", ".pcb", ".avt", ".bin", ".xb",  ".adf", ".idf", ".tnd"};
  // Only the last dot counts: "LOGO.ANS" is art, "logo.ans.zip" is not, and neither is a name
  // without a dot.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot);
  return std::any_of(kExtensions.begin(), kExtensions.end(),
                     [&](std::string_view known) { return equalIgnoringCase(extension, known); });
}

std::vector<PlaylistEntry> entriesNamed(std::string_view name, bool recursive,
                                        const Interrupted& interrupted, LeftOut* leftOut) {
  try {
    // Gathered apart from the caller's `leftOut`, which stays untouched when this throws.
    // Otherwise a joined name that fails could leave counts behind before its words are tried.
    LeftOut found;
    std::vector<PlaylistEntry> entries = entriesOrNothing(name, recursive, interrupted, found);
    if (entries.empty())
      throw existingPath(name) ? LoadFailure{"no art files in it"} : systemFailure(ENOENT);
    if (leftOut != nullptr) {
      leftOut->moreFolderFiles = leftOut->moreFolderFiles || found.moreFolderFiles;
      leftOut->foldersTooDeep += found.foldersTooDeep;
      leftOut->foldersUnread += found.foldersUnread;
    }
    return entries;
  } catch (const PackFailure& failure) {
    throw LoadFailure{failure.what()};
  } catch (const std::bad_alloc&) {
    throw LoadFailure{kOutOfMemory};
  }
}

std::vector<PlaylistEntry> entriesFromWords(std::string_view joined,
                                            const std::vector<std::string>& words, bool recursive,
                                            const Interrupted& interrupted, LeftOut* leftOut) {
  try {
    // The joined form comes first so that a file name with blanks works unquoted: MY ART.ANS
    // arrives as two words but names one file.
    return entriesNamed(joined, recursive, interrupted, leftOut);
  } catch (const LoadFailure&) {
    // A single word has nothing left to try, so its failure stands. With more words this failure
    // is dropped, and a word that names nothing throws its own.
    if (words.size() < 2) throw;
  }
  std::vector<PlaylistEntry> entries;
  std::size_t beyond = 0;
  for (const std::string& word : words) {
    std::vector<PlaylistEntry> more = entriesNamed(word, recursive, interrupted, leftOut);
    // Cannot wrap below zero, as `entries` is never filled past the limit. With room for 10 and 25
    // more found, 10 are kept and 15 counted as beyond. Once full, later words are still looked
    // up, so that a wrong name is reported and the count is complete.
    const std::size_t room = kMaxPlaylistEntries - entries.size();
    beyond += more.size() > room ? more.size() - room : 0;
    more.resize(std::min(more.size(), room));
    entries.insert(entries.end(), std::make_move_iterator(more.begin()),
                   std::make_move_iterator(more.end()));
  }
  if (leftOut != nullptr) leftOut->entries += beyond;
  return entries;
}

namespace {

// A large zip member's load, once it has been read through for its ends; nothing for a
// small member or another kind's.
std::optional<StreamedArt> streamedMember(const ArtPack& pack, const PackMember& member) {
  if (member.size < kStreamedMemberBytes) return std::nullopt;
  // Asked for before the ends are read: a pack that cannot give this member in blocks returns
  // here, without a read through it that would be wasted.
  ArtPack::Blocks content = pack.readInBlocks(member, kMaxMemberBytes);
  if (!content) return std::nullopt;
  MemberEnds ends = readMemberEnds(pack, member, kMaxMemberBytes);
  return StreamedArt{ends.size, std::move(ends.head), std::move(ends.tail), std::move(content)};
}

// Standard input's copy, loaded as a file is but named as the entry is ("-").
ArtDetails loadStandardInput(RecordTable& table, const PlaylistEntry& entry,
                             const ArtFileReader::Interrupted& interrupted,
                             const LoadRequest& request) {
  const StreamCopy& copy = *entry.standardInput;
  if (!copy.file) return loadArtData(table, entry.name, copy.bytes, request);
  ArtDetails details = loadArtFile(table, copy.path(), interrupted, request);
  // The load was given a /proc/self/fd path, which would mean nothing to the user.
  details.fileName = entry.name;
  return details;
}

}  // namespace

ArtDetails loadEntry(RecordTable& table, const PlaylistEntry& entry,
                     const ArtFileReader::Interrupted& interrupted, const LoadRequest& request) {
  // Must come before the test for a member: such an entry has none, and its path "-" would be
  // opened as a file.
  if (entry.standardInput) return loadStandardInput(table, entry, interrupted, request);
  if (!entry.member) return loadArtFile(table, entry.path, interrupted, request);
  try {
    const std::shared_ptr<const ArtPack> pack =
        entry.pack ? entry.pack : openPack(entry.path, interrupted);
    // A member of 1048575 bytes is read whole below; from 1048576 on it is streamed when the pack
    // can give blocks, and spilled otherwise. Blocks are decompressed while the load runs, so a
    // damaged member can still fail after loading has begun.
    if (std::optional<StreamedArt> streamed = streamedMember(*pack, *entry.member))
      return loadArtStream(table, entry.name, std::move(*streamed), request);
    if (entry.member->size >= kStreamedMemberBytes)
      return loadSpilledMember(table, entry.name, *pack, *entry.member, kMaxMemberBytes, request);
    // The bound is passed here too, because the size that chose this way is only what the header
    // claims.
    const std::string data = pack->read(*entry.member, kMaxMemberBytes);
    return loadArtData(table, entry.name, data, request);
  } catch (const PackFailure& failure) {
    throw LoadFailure{failure.what()};
  } catch (const std::bad_alloc&) {
    throw LoadFailure{kOutOfMemory};
  }
}

Playlist::Playlist(std::vector<PlaylistEntry> entries, bool ring)
    : entries_(std::move(entries)), ring_(ring) {}

// The guard also keeps the remainder from dividing by zero, since an empty list has neither next
// nor previous. In a ring of 3, forward from 2 gives 3 % 3 = 0, and back from 0 gives (0 + 3 - 1)
// % 3 = 2. The size is added before 1 is taken away because positions are unsigned.
void Playlist::step(bool forward) {
  if (forward ? !hasNext() : !hasPrevious()) return;
  position_ = forward ? (position_ + 1) % size() : (position_ + size() - 1) % size();
}

// A position past the end is ignored, so current() keeps naming an entry whenever there is one.
void Playlist::moveTo(std::size_t position) {
  if (position < size()) position_ = position;
}

}  // namespace meriskad
