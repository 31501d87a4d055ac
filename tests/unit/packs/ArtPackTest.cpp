#include "packs/ArtPack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PackBuilder.hpp"

namespace meriskad {
namespace {

using testing::buildPack;
using testing::PackFile;
using testing::PackKind;

const std::vector<PackFile> kFiles{
    {"FILE_ID.DIZ", "a pack of three\r\n"},
    {"group/", ""},
    {"group/one.ans", "\x1b[1;31mONE\r\n"},
    {"two.ans", std::string(3000, 'x') + "\r\n"},
};

class EveryKind : public ::testing::TestWithParam<PackKind> {};

TEST_P(EveryKind, ListsTheFilesInOrderAndReadsEachOne) {
  const std::string bytes = buildPack(GetParam(), kFiles);
  const ArtPack pack = ArtPack::inMemory(bytes);
  ASSERT_TRUE(pack.isPack());
  const std::vector<PackMember> members = pack.members();
  ASSERT_EQ(members.size(), 3u);  // the folder is no member
  EXPECT_EQ(members[0].name, "FILE_ID.DIZ");
  EXPECT_EQ(members[1].name, "group/one.ans");
  EXPECT_EQ(members[2].name, "two.ans");
  EXPECT_EQ(members[2].size, 3002);
  for (const PackMember& member : members) {
    const auto file = std::find_if(kFiles.begin(), kFiles.end(),
                                   [&](const PackFile& f) { return f.name == member.name; });
    EXPECT_EQ(pack.read(member, 1 << 20), file->bytes) << member.name;
  }
}

TEST_P(EveryKind, ReadsNoFurtherThanItIsAsked) {
  const std::string bytes = buildPack(GetParam(), kFiles);
  const ArtPack pack = ArtPack::inMemory(bytes);
  EXPECT_EQ(pack.read(pack.members()[2], 100), std::string(100, 'x'));
}

INSTANTIATE_TEST_SUITE_P(, EveryKind,
                         ::testing::Values(PackKind::zip, PackKind::sevenZip, PackKind::tarGz,
                                           PackKind::tar),
                         [](const auto& test) {
                           std::string name = testing::describe(test.param);
                           std::erase(name, '.');
                           return "Kind" + name;
                         });

bool listsNothing(const ArtPack& pack) {
  try {
    return pack.members().empty();
  } catch (const PackFailure&) {
    return true;
  }
}

TEST(ArtPack, ArtIsNoPack) {
  for (const std::string& bytes :
       {std::string(), std::string("\x1b[2J\x1b[1;33mJust art\r\n"), std::string(5000, '\0'),
        std::string("PK\x03\x04 but nothing after")}) {
    const ArtPack pack = ArtPack::inMemory(bytes);
    EXPECT_FALSE(pack.isPack()) << bytes.size() << " bytes";
    EXPECT_TRUE(listsNothing(pack)) << bytes.size() << " bytes";
  }
}

TEST(ArtPack, AFileThatIsNotThereIsNoPack) {
  const ArtPack pack = ArtPack::inFile("/nonexistent/pack.zip");
  EXPECT_FALSE(pack.isPack());
  EXPECT_THROW((void)pack.members(), PackFailure);
}

// A zip keeps its directory at the end: a damaged member fails alone, and the ones after it
// still read.
TEST(ArtPack, ADamagedMemberFailsAndTheOthersStillRead) {
  const std::string middle = "MIDDLE" + std::string(4000, 'm') + "\r\n";
  std::string bytes =
      buildPack(PackKind::zip,
                {{"first.ans", "first\r\n"}, {"middle.ans", middle}, {"last.ans", "last\r\n"}});
  // Spoil the middle member's compressed data, just after its local header's name.
  const std::size_t at = bytes.find("middle.ans") + std::string("middle.ans").size() + 40;
  for (std::size_t i = at; i < at + 8; ++i)
    bytes[i] = static_cast<char>(~bytes[i]);
  const ArtPack pack = ArtPack::inMemory(bytes);
  const std::vector<PackMember> members = pack.members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(pack.read(members[0], 1 << 20), "first\r\n");
  EXPECT_THROW((void)pack.read(members[1], 1 << 20), PackFailure);
  EXPECT_EQ(pack.read(members[2], 1 << 20), "last\r\n");
}

// A stream cut short: the members whose headers came before the cut are listed, the rest
// are not, and the pack is no worse than that.
TEST(ArtPack, ATruncatedPackListsWhatCameBeforeTheCut) {
  std::vector<PackFile> files;
  for (int i = 0; i < 20; ++i)
    files.push_back(
        {"art" + std::to_string(i) + ".ans", std::string(2000, static_cast<char>('a' + i))});
  const std::string whole = buildPack(PackKind::tar, files);
  const std::string cut = whole.substr(0, whole.size() / 2);
  const ArtPack pack = ArtPack::inMemory(cut);
  const std::vector<PackMember> members = pack.members();
  EXPECT_GT(members.size(), 0u);
  EXPECT_LT(members.size(), 20u);
  EXPECT_EQ(pack.read(members[0], 1 << 20), std::string(2000, 'a'));
}

// 16 MiB of zeros deflate to well under a megabyte; reading stops at the bound, quickly.
TEST(ArtPack, AZipBombCostsNoMoreThanTheBound) {
  const std::string bytes = buildPack(PackKind::zip, {{"bomb.ans", std::string(16 << 20, 0)}});
  ASSERT_LT(bytes.size(), 1u << 20);
  const ArtPack pack = ArtPack::inMemory(bytes);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pack.read(pack.members().at(0), 1 << 20).size(), 1u << 20);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Names are whatever bytes the archive holds: kept as they are, never taken apart.
TEST(ArtPack, NamesKeepTheirBytes) {
  const std::string escape = "\x1b[2J\x1b]0;owned\x07.ans";
  const std::string dos = "\x8e\x99\x9a.ANS";  // code page 437 letters
  const std::string dots = "../../etc/passwd.ans";
  const std::string bytes =
      buildPack(PackKind::tar, {{escape, "e\r\n"}, {dos, "d\r\n"}, {dots, "p\r\n"}});
  const std::vector<PackMember> members = ArtPack::inMemory(bytes).members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, escape);
  EXPECT_EQ(members[1].name, dos);
  EXPECT_EQ(members[2].name, dots);
}

// A zip made by the pack builder with the bit that says the names are UTF-8 set in every
// header, or cleared.
std::string withUtf8NamesFlagged(std::string zip, bool flagged = true) {
  for (const auto& [signature, flags] :
       {std::pair{"PK\x03\x04", std::size_t{6}}, std::pair{"PK\x01\x02", std::size_t{8}}})
    for (std::size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 4))
      zip[at + flags + 1] =
          static_cast<char>(flagged ? zip[at + flags + 1] | 0x08 : zip[at + flags + 1] & ~0x08);
  return zip;
}

// A name beyond ASCII is read whatever the locale: as UTF-8 where the archive says it is
// (a zip's flag, 7z's names of UTF-16), and none is left out for its name.
TEST(ArtPack, NamesBeyondAsciiAreListedAndRead) {
  const std::string cafe = "CAF\xc3\x89.ANS";
  const std::vector<PackFile> files{{cafe, "cafe\r\n"}, {"PLAIN.ANS", "plain\r\n"}};
  for (const std::string& bytes : {withUtf8NamesFlagged(buildPack(PackKind::zip, files)),
                                   buildPack(PackKind::sevenZip, files)}) {
    const ArtPack pack = ArtPack::inMemory(bytes);
    const std::vector<PackMember> members = pack.members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, cafe);
    EXPECT_EQ(members[0].encoding, NameEncoding::utf8);
    EXPECT_EQ(members[0].cp437Name(), "CAF\x90.ANS");  // É in code page 437
    EXPECT_EQ(pack.read(members[0], 100), "cafe\r\n");
    EXPECT_EQ(members[1].name, "PLAIN.ANS");
  }
}

// A zip's name without the flag is code page 437, as DOS wrote it: shown as it is, and in
// UTF-8 as its glyphs.
TEST(ArtPack, AnUnflaggedZipNameIsCodePage437) {
  const std::string dos = "\x8e\x99\x9a.ANS";
  const std::vector<PackMember> members =
      ArtPack::inMemory(withUtf8NamesFlagged(buildPack(PackKind::zip, {{dos, "d\r\n"}}), false))
          .members();
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, dos);
  EXPECT_EQ(members[0].encoding, NameEncoding::cp437);
  EXPECT_EQ(members[0].utf8Name(), "ÄÖÜ.ANS");
}

// How much work reading every member in order takes: the Interrupted check runs once for
// each chunk libarchive is fed and once for each block of a member read or passed over.
std::size_t chunksFedReadingAll(const std::string& bytes) {
  std::size_t chunks = 0;
  const ArtPack pack = ArtPack::inMemory(bytes, [&] {
    ++chunks;
    return false;
  });
  for (const PackMember& member : pack.members())
    EXPECT_EQ(pack.read(member, 1 << 20).size(), static_cast<std::size_t>(member.size));
  return chunks;
}

std::vector<PackFile> incompressibleMembers(int count) {
  std::vector<PackFile> files;
  std::uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    std::string bytes(20000, '\0');
    for (char& c : bytes) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 24);
    }
    files.push_back({"ART" + std::to_string(i) + ".ANS", bytes});
  }
  return files;
}

// A solid stream read member after member is decompressed once for the listing and once
// for the reads, not once again for each member.
TEST(ArtPack, MembersReadInOrderCostOnePassOverASolidStream) {
  const std::string bytes = buildPack(PackKind::tarGz, incompressibleMembers(40));
  const std::size_t onePass = bytes.size() / (8 * 1024) + 1;
  EXPECT_LE(chunksFedReadingAll(bytes), 2 * onePass + 2 * 40 + 4);
}

// A zip's member is read from where the directory says it lies: reading the last one
// feeds little more than that member, whatever comes before it.
TEST(ArtPack, AZipMemberIsReadByItselfThroughTheDirectory) {
  const std::string bytes = buildPack(PackKind::zip, incompressibleMembers(40));
  std::size_t chunks = 0;
  const ArtPack pack = ArtPack::inMemory(bytes, [&] {
    ++chunks;
    return false;
  });
  const std::vector<PackMember> members = pack.members();
  ASSERT_EQ(members.size(), 40u);
  chunks = 0;
  EXPECT_EQ(pack.read(members.back(), 1 << 20).size(), 20000u);
  EXPECT_LE(chunks, 20000u / (8 * 1024) + 3);
}

}  // namespace
}  // namespace meriskad
