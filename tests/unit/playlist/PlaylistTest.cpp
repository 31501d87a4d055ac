#include "playlist/Playlist.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "art/LoadFailure.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/RandomBytes.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/ScopedVariable.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

namespace fs = std::filesystem;
using testing::buildPack;
using testing::PackFile;
using testing::PackKind;
using testing::randomBytes;
using testing::TempDirectory;

// Reduces entries to their names, so one comparison checks the selection and the order together.
std::vector<std::string> namesOf(const std::vector<PlaylistEntry>& entries) {
  std::vector<std::string> names;
  for (const PlaylistEntry& entry : entries)
    names.push_back(entry.name);
  return names;
}

// Only the part after the last dot counts, and it must match whole: "two.dots.ans" passes, while
// "a.ans.bak", "a.ansi" and "a.an" do not. A bare "ans" has no dot and so no extension.
TEST(ArtExtension, KnownExtensionsWhateverTheirCase) {
  for (const char* name : {"a.ans", "A.ANS", "x.Asc", "file_id.diz", "README.NFO", "t.txt", "p.ice",
                           "us.cia", "lo.lgo", "d.drk", "b.pcb", "v.avt", "pic.bin", "pic.XB",
                           "w.adf", "i.idf", "t.tnd", "two.dots.ans"})
    EXPECT_TRUE(hasArtExtension(name)) << name;
  for (const char* name :
       {"ans", "a.ansi", "a.an", "pack.zip", "a.png", "a.ans.bak", ".", "", "noext", "a.exe"})
    EXPECT_FALSE(hasArtExtension(name)) << name;
}

// Only art by its extension, sorted bytewise (capitals before small letters, as `ls` in the
// C locale); folders inside only with `recursive`, and a pack among them is no art file.
TEST(FolderPlaylist, ArtFilesOnlyInByteOrder) {
  TempDirectory dir;
  for (const char* name : {"b.ans", "a.ANS", "Z.nfo", "notes", "photo.png", "pack.zip", "sub/c.ans",
                           "sub/deeper/d.asc", "sub/e.exe"})
    dir.write(name, "art\r\n");
  fs::create_directory(dir.path() / "folder.ans");  // a folder, whatever its name
  const std::string folder = dir.path().string();
  EXPECT_EQ(namesOf(entriesNamed(folder, false)),
            (std::vector<std::string>{"Z.nfo", "a.ANS", "b.ans"}));
  // Names from deeper folders are given relative to the folder that was asked for, with slashes
  // between the parts.
  EXPECT_EQ(namesOf(entriesNamed(folder, true)),
            (std::vector<std::string>{"Z.nfo", "a.ANS", "b.ans", "sub/c.ans", "sub/deeper/d.asc"}));
  // The path is complete even though the name is relative, so an entry can be opened from
  // anywhere.
  EXPECT_EQ(entriesNamed(folder, false).front().path, (dir.path() / "Z.nfo").string());
}

// `levels` folders each inside the last under dir, "d/d/...", with LEVEL<n>.ANS in each of
// those `withArt` names (0 for dir itself).
std::string deepTree(const TempDirectory& dir, int levels, const std::vector<int>& withArt) {
  std::string relative;
  for (int level = 0; level <= levels; ++level) {
    if (level > 0) relative += "d/";
    fs::create_directories(dir.path() / relative);
    if (std::find(withArt.begin(), withArt.end(), level) != withArt.end())
      dir.write(relative + "LEVEL" + std::to_string(level) + ".ANS", "art\r\n");
  }
  return dir.path().string();
}

// However deep the tree, the walk goes 64 levels down and says what it left out below.
TEST(FolderPlaylist, ARecursiveWalkStopsSixtyFourLevelsDownAndSaysSo) {
  TempDirectory dir;
  const std::string top = deepTree(dir, 70, {0, 64, 65, 70});
  LeftOut leftOut;
  const std::vector<PlaylistEntry> entries = entriesNamed(top, true, {}, &leftOut);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "LEVEL0.ANS");
  EXPECT_TRUE(entries[1].name.ends_with("d/LEVEL64.ANS")) << entries[1].name;
  EXPECT_EQ(leftOut.foldersTooDeep, 1u);
  EXPECT_EQ(leftOutNotes(leftOut),
            std::vector<std::string>{"1 folders deeper than 64 levels were left out"});
}

// The walk holds no descriptor for each level: a tree deeper than the process may have
// files open is walked whole.
TEST(FolderPlaylist, ADeepTreeNeedsNoDescriptorForEachLevel) {
  TempDirectory dir;
  std::vector<int> everyLevel(41);
  std::iota(everyLevel.begin(), everyLevel.end(), 0);
  const std::string top = deepTree(dir, 40, everyLevel);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit few = before;
  few.rlim_cur = 24;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  LeftOut leftOut;
  std::size_t found = 0;
  try {
    found = entriesNamed(top, true, {}, &leftOut).size();
  } catch (...) {
  }
  setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(found, 41u);
  EXPECT_EQ(leftOut.foldersUnread, 0u);
}

// The folder does hold a file, but with no art extension among its contents it is refused.
TEST(FolderPlaylist, AFolderWithoutArtNamesNothing) {
  TempDirectory dir;
  dir.write("notes.doc", "x");
  EXPECT_THROW((void)entriesNamed(dir.path().string(), false), LoadFailure);
}

// The pack's order is kept, not sorted as a folder's is: ZZ.ANS stays ahead of FILE_ID.DIZ. The
// program and the folder inside are left out.
TEST(PackPlaylist, ArtMembersInTheArchivesOrder) {
  TempDirectory dir;
  const std::string pack =
      dir.write("pack.zip", buildPack(PackKind::zip, {{"ZZ.ANS", "z\r\n"},
                                                      {"setup.exe", "MZ"},
                                                      {"FILE_ID.DIZ", "d\r\n"},
                                                      {"grp/", ""},
                                                      {"grp/AA.ANS", "a\r\n"}}));
  const std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"ZZ.ANS", "FILE_ID.DIZ", "grp/AA.ANS"}));
  for (const PlaylistEntry& entry : entries) {
    // Entries from one pack share its path, so only the member tells them apart.
    EXPECT_EQ(entry.path, pack);
    EXPECT_TRUE(entry.member.has_value());
  }
}

// A pack is told by its content: one named .ans is still a pack, and art named .zip is art.
TEST(PackPlaylist, ToldByContentNotByName) {
  TempDirectory dir;
  const std::string disguised =
      dir.write("really-a-pack.ans", buildPack(PackKind::tarGz, {{"in.ans", "in\r\n"}}));
  EXPECT_EQ(namesOf(entriesNamed(disguised, false)), std::vector<std::string>{"in.ans"});
  const std::string art = dir.write("art.zip", "just art\r\n");
  const std::vector<PlaylistEntry> asArt = entriesNamed(art, false);
  ASSERT_EQ(asArt.size(), 1u);
  // No member means that the file itself is the art.
  EXPECT_FALSE(asArt[0].member.has_value());
}

TEST(PackPlaylist, PackSlashMemberNamesOneMember) {
  TempDirectory dir;
  const std::string pack = dir.write(
      "Pack.Zip", buildPack(PackKind::zip, {{"one.ans", "1\r\n"}, {"grp/Two.ANS", "2\r\n"}}));
  const std::string base = dir.path().string() + "/";
  // Case is ignored in both the pack's file name and the member's name, yet the entry reports the
  // spelling stored in the archive.
  for (const std::string& name : {base + "Pack.Zip/grp/Two.ANS", base + "pack.zip/grp/two.ans",
                                  base + "PACK.ZIP/GRP/TWO.ANS"}) {
    const std::vector<PlaylistEntry> entries = entriesNamed(name, false);
    ASSERT_EQ(entries.size(), 1u) << name;
    EXPECT_EQ(entries[0].name, "grp/Two.ANS") << name;
    RecordTable table;
    loadEntry(table, entries[0]);
    EXPECT_EQ(table.text(), "2\r\n") << name;
  }
  // Three ways to name nothing: a member the pack lacks, an empty member name after the slash, and
  // a pack that does not exist.
  EXPECT_THROW((void)entriesNamed(base + "Pack.Zip/three.ans", false), LoadFailure);
  EXPECT_THROW((void)entriesNamed(base + "Pack.Zip/", false), LoadFailure);
  EXPECT_THROW((void)entriesNamed(base + "missing.zip/one.ans", false), LoadFailure);
}

// A member whose name is beyond ASCII is named in UTF-8, as a shell or the prompt gives it,
// and row 25 shows it in code page 437.
TEST(PackPlaylist, AMemberIsNamedInUtf8) {
  TempDirectory dir;
  const std::string pack = dir.write(
      "cafe.7z", buildPack(PackKind::sevenZip, {{"CAF\xc3\x89.ANS", "c\r\n"}, {"B.ANS", "b\r\n"}}));
  EXPECT_EQ(namesOf(entriesNamed(pack, false)), (std::vector<std::string>{"CAF\x90.ANS", "B.ANS"}));
  for (const std::string& name : {pack + "/CAF\xc3\x89.ANS", pack + "/caf\xc3\x89.ans"}) {
    const std::vector<PlaylistEntry> entries = entriesNamed(name, false);
    ASSERT_EQ(entries.size(), 1u) << name;
    RecordTable table;
    loadEntry(table, entries[0]);
    EXPECT_EQ(table.text(), "c\r\n");
  }
}

// The pack stays open with its listing for as long as its entries: each member is read
// without the pack's file being looked up again, even once it is gone from its folder.
TEST(PackPlaylist, EntriesKeepTheirPackOpen) {
  for (const PackKind kind : {PackKind::zip, PackKind::tarGz}) {
    TempDirectory dir;
    const std::string pack =
        dir.write("pack", buildPack(kind, {{"ONE.ANS", "1\r\n"}, {"TWO.ANS", "2\r\n"}}));
    const std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
    fs::remove(pack);
    for (const auto& [entry, text] :
         {std::pair{&entries[1], "2\r\n"}, std::pair{&entries[0], "1\r\n"}}) {
      RecordTable table;
      loadEntry(table, *entry);
      EXPECT_EQ(table.text(), text) << testing::describe(kind);
    }
  }
}

// The words as one name first, so a name with a blank still works unquoted; otherwise each
// word, and then every one must name something.
TEST(CommandLinePlaylist, JoinedNameFirstThenEachWord) {
  TempDirectory dir;
  const std::string a = dir.write("a.ans", "a\r\n");
  const std::string b = dir.write("b.ans", "b\r\n");
  const std::string spaced = dir.write("my art.ans", "m\r\n");
  const std::string my = dir.path().string() + "/my";
  // Neither word names a file by itself, so the single entry can only come from the joined name.
  const std::vector<PlaylistEntry> one = entriesFromWords(my + " art.ans", {my, "art.ans"}, false);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].path, spaced);
  // Here the joined text names no file, so the words are taken one by one, in the order given.
  const std::vector<PlaylistEntry> two = entriesFromWords(a + " " + b, {a, b}, false);
  // Each shown by its own name, the folders of the paths left out.
  EXPECT_EQ(namesOf(two), (std::vector<std::string>{"a.ans", "b.ans"}));
  EXPECT_EQ(two[1].path, b);
  // The first word does exist, but one unknown word fails the whole call and no partial list comes
  // back.
  EXPECT_THROW((void)entriesFromWords(a + " nothing.ans", {a, "nothing.ans"}, false), LoadFailure);
  EXPECT_THROW((void)entriesFromWords("nothing.ans", {"nothing.ans"}, false), LoadFailure);
}

// Names that together stand for more than a playlist holds: the first ones are kept, and
// what was left out is counted.
TEST(CommandLinePlaylist, ManyNamesMakeAPlaylistNoLongerThanItsBound) {
  TempDirectory dir;
  std::vector<PackFile> members;
  for (std::size_t i = 0; i < kMaxPlaylistEntries - 1; ++i)
    members.push_back({"A" + std::to_string(i) + ".ANS", "a\r\n"});
  const std::string pack = dir.write("many.zip", buildPack(PackKind::zip, members));
  const std::string one = dir.write("one.ans", "1\r\n");
  const std::string two = dir.write("two.ans", "2\r\n");
  LeftOut leftOut;
  const std::vector<PlaylistEntry> entries =
      entriesFromWords(pack + " " + one + " " + two, {pack, one, two}, false, {}, &leftOut);
  ASSERT_EQ(entries.size(), kMaxPlaylistEntries);
  EXPECT_EQ(entries.back().name, "one.ans");
  EXPECT_EQ(leftOut.entries, 1u);
  EXPECT_EQ(leftOutNotes(leftOut), std::vector<std::string>{"the playlist holds 10000 entries at "
                                                            "most: 1 more were left out"});
}

// step(true) goes forward and step(false) back, with positions counted from 0. On a line, a step
// past either end leaves the position alone; on a ring of three, back from 0 gives 2 and forward
// from 2 gives 0.
TEST(Playlist, StepsStopAtTheEndsUnlessItIsARing) {
  std::vector<PlaylistEntry> three{{"1", {}, "1"}, {"2", {}, "2"}, {"3", {}, "3"}};
  Playlist line(three, false);
  EXPECT_FALSE(line.hasPrevious());
  line.step(false);
  EXPECT_EQ(line.position(), 0u);
  line.step(true);
  line.step(true);
  EXPECT_EQ(line.position(), 2u);
  EXPECT_FALSE(line.hasNext());
  line.step(true);
  EXPECT_EQ(line.position(), 2u);

  Playlist ring(three, true);
  ring.step(false);
  EXPECT_EQ(ring.position(), 2u);
  ring.step(true);
  EXPECT_EQ(ring.position(), 0u);
  // A ring of one has no neighbour to offer, although stepping round would lead back to the same
  // entry.
  Playlist single({three[0]}, true);
  EXPECT_FALSE(single.hasNext());
  EXPECT_FALSE(single.hasPrevious());
}

// Binary mode keeps line ends and control bytes as they are, which the comparison with the loose
// file depends on. A file that cannot be opened gives an empty string.
std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

const fs::path kCorpus = MERISKAD_CORPUS_DIR;
// Packs are filled in this order and their entries are compared by index, so the order matters. It
// is deliberately usable as a check on ordering too: sorted bytewise, LO-LES4.ANS would come
// first.
const std::vector<std::string> kCorpusNames{"ko-alove.ans", "avg-alove.ans", "LO-LES4.ANS"};

// Each member of `pack` loads into exactly the records its file does, SAUCE and all, so
// every replay and final screen is the same.
void expectTheFilesRecords(const std::string& pack, const std::string& kind) {
  const std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
  // Must stop this helper on a mismatch, because the loop below indexes entries by the positions
  // of kCorpusNames. ASSERT leaves only the helper, not the test that called it.
  ASSERT_EQ(namesOf(entries), kCorpusNames) << kind;
  for (std::size_t i = 0; i < kCorpusNames.size(); ++i) {
    RecordTable fromPack, fromFile;
    const ArtDetails packed = loadEntry(fromPack, entries[i]);
    // Loading the loose file directly gives the expected result, so no stored copy of the records
    // is needed.
    const ArtDetails alone = loadArtFile(fromFile, (kCorpus / kCorpusNames[i]).string());
    EXPECT_EQ(fromPack.count(), fromFile.count()) << kind << " " << kCorpusNames[i];
    EXPECT_EQ(fromPack.text(), fromFile.text()) << kind << " " << kCorpusNames[i];
    EXPECT_EQ(packed.sauce.has_value(), alone.sauce.has_value()) << kCorpusNames[i];
    EXPECT_EQ(packed.fileSize, alone.fileSize) << kind << " " << kCorpusNames[i];
  }
}

TEST(PackPlaylist, CorpusArtLoadsFromAPackAsFromItsFile) {
  std::vector<PackFile> files;
  for (const std::string& name : kCorpusNames) {
    if (!fs::exists(kCorpus / name)) GTEST_SKIP() << "no corpus here";
    files.push_back({name, readWhole(kCorpus / name)});
  }
  TempDirectory dir;
  for (const PackKind kind : {PackKind::zip, PackKind::sevenZip, PackKind::tarGz}) {
    // The kind is part of the file name, which gives each pack its own file in the shared folder
    // and labels its failures.
    const std::string name = std::string("pack.") + testing::describe(kind);
    expectTheFilesRecords(dir.write(name, buildPack(kind, files)), name);
  }
}

// libarchive writes no lzh; the DOS scene's LHarc packs come from lha (jlha-utils).
TEST(PackPlaylist, CorpusArtLoadsFromAnLzhPackAsFromItsFile) {
  // The shell reports a nonzero status when lha is not installed, and the test is then skipped
  // instead of failed.
  if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "no lha here";
  TempDirectory dir;
  for (const std::string& name : kCorpusNames) {
    if (!fs::exists(kCorpus / name)) GTEST_SKIP() << "no corpus here";
    // The files are copied next to the future pack so that lha can be given bare names, which must
    // equal kCorpusNames when listed.
    fs::copy_file(kCorpus / name, dir.path() / name);
  }
  // The quotes keep a folder path with blanks in one piece for the shell.
  std::string command = "cd '" + dir.path().string() + "' && lha aq pack.lzh";
  for (const std::string& name : kCorpusNames)
    command += " " + name;
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  expectTheFilesRecords((dir.path() / "pack.lzh").string(), "lzh");
}

// A member that inflates past every limit loads as a file of its first bytes would: the
// table full, the rest never decompressed.
TEST(PackPlaylist, AZipBombLoadsWithinTheLimits) {
  TempDirectory dir;
  const std::string pack =
      dir.write("bomb.zip", buildPack(PackKind::zip, {{"bomb.ans", std::string(24 << 20, 'x')},
                                                      {"lines.ans", std::string(24 << 20, '\n')}}));
  const std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
  ASSERT_EQ(entries.size(), 2u);
  for (const PlaylistEntry& entry : entries) {
    RecordTable table;
    loadEntry(table, entry);
    // The two members fill the table by different routes: the x's hold no line end and so must be
    // split by length, while each newline ends a record of its own.
    EXPECT_EQ(table.count(), kMaxRecords) << entry.name;
    EXPECT_LE(table.text().size(), kMaxRecords * kMaxRecordLength) << entry.name;
  }
}

// An lzh of one member made by lha in a folder of its own inside `dir`; its path.
std::string lzhOf(const TempDirectory& dir, const std::string& name, const std::string& bytes) {
  const fs::path folder = dir.path() / "lzh";
  fs::remove_all(folder);
  fs::create_directory(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
  const std::string command =
      "cd '" + folder.string() + "' && lha aq pack.lzh " + name + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return (folder / "pack.lzh").string();
}

// A large member is never held whole: a zip's is read a block at a time, twice, another
// kind's spilled into a temporary file in one pass, or held whole where no such file can be
// made. Each way it must load as its file does, its SAUCE record from its last bytes deciding
// its format, its width and its colours, and its records stopping where the record begins.
TEST(PackPlaylist, ALargeMemberLoadsAsItsFileDoes) {
  testing::SauceFields bin;
  bin.dataType = 5;  // binary text, 2 * fileType columns
  bin.fileType = 60;
  bin.flags = 1;  // iCE colours
  testing::SauceFields text;
  text.flags = 1;
  text.comments = {"a comment", "and another"};
  std::string lines;
  for (int line = 0; lines.size() < (1u << 20) + 4096; ++line)
    lines += "\x1b[1;3" + std::to_string(line % 8) + "mline " + std::to_string(line) + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a BIN its record makes 120 columns wide",
       randomBytes((1 << 20) + 240, 1) + testing::sauceBlock(bin)},
      {"text with a record after byte 26", lines + "\x1a" + testing::sauceBlock(text)},
      {"text with a record and no byte 26", lines + testing::sauceBlock(text)},
      {"a BIN with no record", randomBytes((1 << 20) + 4096, 2)},
  };
  // libarchive writes no lzh; the DOS scene's LHarc packs come from lha (jlha-utils).
  const bool haveLha = std::system("command -v lha >/dev/null 2>&1") == 0;
  TempDirectory dir;
  for (const Case& c : cases) {
    const std::string file = dir.write("art.bin", c.bytes);
    RecordTable fromFile;
    const ArtDetails alone = loadArtFile(fromFile, file);
    struct Way {
      std::optional<PackKind> kind;  // none: an lzh made by lha
      const char* temporaryFolder;
    };
    for (const Way way :
         {Way{PackKind::zip, nullptr}, Way{PackKind::zip64, nullptr}, Way{PackKind::tarGz, nullptr},
          Way{PackKind::sevenZip, nullptr}, Way{PackKind::tar, nullptr}, Way{std::nullopt, nullptr},
          Way{PackKind::tarGz, "/nonexistent"}}) {
      if (!way.kind && !haveLha) continue;
      SCOPED_TRACE(std::string(c.what) + " in a " +
                   (way.kind ? testing::describe(*way.kind) : "lzh") +
                   (way.temporaryFolder ? std::string(" with TMPDIR=") + way.temporaryFolder
                                        : std::string()));
      std::optional<testing::ScopedVariable> temporaryFolder;
      if (way.temporaryFolder) temporaryFolder.emplace("TMPDIR", way.temporaryFolder);
      const std::string pack = way.kind
                                   ? dir.write("pack", buildPack(*way.kind, {{"ART.BIN", c.bytes}}))
                                   : lzhOf(dir, "ART.BIN", c.bytes);
      const std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
      ASSERT_EQ(entries.size(), 1u);
      RecordTable fromPack;
      const ArtDetails packed = loadEntry(fromPack, entries[0]);
      EXPECT_EQ(packed.format, alone.format);
      EXPECT_EQ(packed.fileSize, alone.fileSize);
      ASSERT_EQ(packed.sauce.has_value(), alone.sauce.has_value());
      if (alone.sauce) {
        EXPECT_EQ(packed.sauce->comments, alone.sauce->comments);
      }
      EXPECT_TRUE(fromPack.text() == fromFile.text());
      ASSERT_EQ(packed.picture != nullptr, alone.picture != nullptr);
      if (alone.picture) {
        EXPECT_EQ(packed.picture->width, alone.picture->width);
        EXPECT_TRUE(packed.picture->cells == alone.picture->cells);
      }
    }
  }
}

// Damage early in a member's data, or in the middle of a large one that is read a block at
// a time.
TEST(PackPlaylist, ADamagedMemberIsALoadFailureThatLeavesTheTable) {
  for (const std::size_t size : {std::size_t{5000}, std::size_t{3} << 20}) {
    SCOPED_TRACE(size);
    TempDirectory dir;
    std::string bytes = buildPack(
        PackKind::zip, {{"good.ans", "good\r\n"}, {"bad.ans", randomBytes(size, 3) + "\r\n"}});
    const std::size_t at = bytes.find("bad.ans") + 40 + (size > 5000 ? size / 2 : 0);
    for (std::size_t i = at; i < at + 8; ++i)
      bytes[i] = static_cast<char>(~bytes[i]);
    const std::vector<PlaylistEntry> entries = entriesNamed(dir.write("damaged.zip", bytes), false);
    ASSERT_EQ(entries.size(), 2u);
    RecordTable table;
    loadEntry(table, entries[0]);
    EXPECT_THROW(loadEntry(table, entries[1]), LoadFailure);
    EXPECT_EQ(table.text(), "good\r\n");
  }
}

std::size_t openDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A tar.gz cut off inside its large member's data: the member is listed from its header, and
// its load fails part way through the spill, leaving the table and no descriptor behind;
// without a temporary file it fails as well.
TEST(PackPlaylist, ALargeMemberCutShortIsALoadFailureThatLeavesTheTable) {
  TempDirectory dir;
  const std::string whole =
      buildPack(PackKind::tarGz, {{"good.ans", "good\r\n"}, {"cut.bin", randomBytes(3 << 20, 4)}});
  const std::vector<PlaylistEntry> entries =
      entriesNamed(dir.write("cut.tgz", whole.substr(0, whole.size() * 2 / 3)), false);
  ASSERT_EQ(entries.size(), 2u);
  for (const char* temporaryFolder : {"", "/nonexistent"}) {
    SCOPED_TRACE(temporaryFolder);
    std::optional<testing::ScopedVariable> noFolder;
    if (*temporaryFolder != '\0') noFolder.emplace("TMPDIR", temporaryFolder);
    RecordTable table;
    loadEntry(table, entries[0]);
    const std::size_t descriptors = openDescriptors();
    EXPECT_THROW(loadEntry(table, entries[1]), LoadFailure);
    EXPECT_EQ(table.text(), "good\r\n");
    EXPECT_EQ(openDescriptors(), descriptors);
  }
}

// A stop asked for while a large member is spilled ends its load as "interrupted", with
// nothing left open; the next load of it, unstopped, is whole.
TEST(PackPlaylist, AStopEndsTheSpillOfALargeMember) {
  TempDirectory dir;
  const std::string art = randomBytes(3 << 20, 5);
  std::size_t checks = 0;
  std::size_t stopAt = 0;  // none while 0
  const Interrupted interrupted = [&] { return ++checks == stopAt; };
  const std::vector<PlaylistEntry> entries = entriesNamed(
      dir.write("art.tgz", buildPack(PackKind::tarGz, {{"ART.BIN", art}})), false, interrupted);
  ASSERT_EQ(entries.size(), 1u);
  RecordTable table = splitIntoRecords("kept\r\n");
  const std::size_t descriptors = openDescriptors();
  checks = 0;
  stopAt = 30;  // a quarter of the way in: 64 KiB read, or 8 KiB fed, a check
  try {
    loadEntry(table, entries[0]);
    ADD_FAILURE() << "loaded through the stop";
  } catch (const LoadFailure& failure) {
    EXPECT_EQ(failure.cause, kInterrupted);
  }
  EXPECT_EQ(checks, 30u);
  EXPECT_EQ(table.text(), "kept\r\n");
  EXPECT_EQ(openDescriptors(), descriptors);

  stopAt = 0;
  RecordTable fromFile;
  const ArtDetails alone = loadArtFile(fromFile, dir.write("ART.BIN", art));
  const ArtDetails packed = loadEntry(table, entries[0]);
  ASSERT_TRUE(packed.picture && alone.picture);
  EXPECT_TRUE(packed.picture->cells == alone.picture->cells);
}

}  // namespace
}  // namespace meriskad
