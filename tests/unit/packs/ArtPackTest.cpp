#include "packs/ArtPack.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "packs/ZipDirectory.hpp"
#include "tests/support/PackBuilder.hpp"

namespace meriskad {
namespace {

using testing::buildPack;
using testing::PackFile;
using testing::PackKind;

// Shared by the tests that run for each kind. The name ending in a slash stands for a folder, and
// names must stay distinct because the files are looked up by name.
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
    // Matched by name, not by index, because the folder shifts the positions: members[1] is
    // kFiles[2].
    const auto file = std::find_if(kFiles.begin(), kFiles.end(),
                                   [&](const PackFile& f) { return f.name == member.name; });
    EXPECT_EQ(pack.read(member, 1 << 20), file->bytes) << member.name;
  }
}

// The bound cuts the result short without an error: 100 of the 3002 bytes come back.
TEST_P(EveryKind, ReadsNoFurtherThanItIsAsked) {
  const std::string bytes = buildPack(GetParam(), kFiles);
  const ArtPack pack = ArtPack::inMemory(bytes);
  EXPECT_EQ(pack.read(pack.members()[2], 100), std::string(100, 'x'));
}

// One pass a block at a time gives what read() gives, within the same bound; a sink that
// throws part way leaves no reader standing inside the member, so it reads whole after.
TEST_P(EveryKind, ReadsEachBlockAsReadGivesTheWhole) {
  const std::vector<PackFile> files = {{"FIRST.ANS", "first\r\n"},
                                       {"LARGE.BIN", std::string(300'000, 'l') + "end"},
                                       {"LAST.ANS", "last\r\n"}};
  const std::string bytes = buildPack(GetParam(), files);
  const ArtPack pack = ArtPack::inMemory(bytes);
  const std::vector<PackMember> members = pack.members();
  ASSERT_EQ(members.size(), 3u);
  const auto blocksOf = [&](const PackMember& member, std::size_t maxBytes) {
    std::vector<std::string> blocks;
    pack.readEachBlock(member, maxBytes,
                       [&](std::string_view block) { blocks.emplace_back(block); });
    return blocks;
  };
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::vector<std::string> blocks = blocksOf(members[i], 1 << 20);
    const std::string whole = std::accumulate(blocks.begin(), blocks.end(), std::string());
    EXPECT_TRUE(whole == files[i].bytes) << members[i].name;
    if (i == 1) {
      EXPECT_GT(blocks.size(), 1u);
    }
  }
  const std::vector<std::string> bounded = blocksOf(members[1], 100'001);
  EXPECT_EQ(std::accumulate(bounded.begin(), bounded.end(), std::string()),
            std::string(100'001, 'l'));

  struct Full {};
  EXPECT_THROW(pack.readEachBlock(members[1], 1 << 20, [](std::string_view) { throw Full{}; }),
               Full);
  EXPECT_TRUE(pack.read(members[1], 1 << 20) == files[1].bytes);
  EXPECT_EQ(pack.read(members[2], 1 << 20), files[2].bytes);
}

INSTANTIATE_TEST_SUITE_P(, EveryKind,
                         ::testing::Values(PackKind::zip, PackKind::sevenZip, PackKind::tarGz,
                                           PackKind::tar, PackKind::zip64),
                         [](const auto& test) {
                           std::string name = testing::describe(test.param);
                           std::erase(name, '.');
                           return "Kind" + name;
                         });

// An empty list and a PackFailure count alike, as both mean that no member was offered; another
// exception would still fail the test.
bool listsNothing(const ArtPack& pack) {
  try {
    return pack.members().empty();
  } catch (const PackFailure&) {
    return true;
  }
}

TEST(ArtPack, ArtIsNoPack) {
  // The zeros resemble the blank blocks that end a tar, and the last string has a zip signature
  // with no archive behind it, so neither may be enough to make a pack.
  for (const std::string& bytes :
       {std::string(), std::string("\x1b[2J\x1b[1;33mJust art\r\n"), std::string(5000, '\0'),
        std::string("PK\x03\x04 but nothing after")}) {
    const ArtPack pack = ArtPack::inMemory(bytes);
    EXPECT_FALSE(pack.isPack()) << bytes.size() << " bytes";
    EXPECT_TRUE(listsNothing(pack)) << bytes.size() << " bytes";
  }
}

TEST(ArtPack, AFileThatIsNotThereIsNoPack) {
  // Opening a missing file does not throw; the failure shows only when the members are asked for.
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
  // Inverting the bits guarantees that each of the eight bytes really changes.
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
  // A plain tar stores the bytes uncompressed, so half of the archive still holds its first files
  // whole.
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
  // Makes sure the archive is smaller than the bound, so the full megabyte read below can only
  // come from inflating.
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
  // The ArtPack is a temporary that is gone after this statement, so the names compared below must
  // not point into it.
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

// A self-extractor is a program with a zip after it: every offset in the directory is
// off by the program's length, and the members still read.
TEST(ArtPack, AZipAfterOtherDataReadsAsItself) {
  const std::string bytes = std::string(5000, 'M') + buildPack(PackKind::zip, kFiles);
  const ArtPack pack = ArtPack::inMemory(bytes);
  const std::vector<PackMember> members = pack.members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(pack.read(members[1], 100), "\x1b[1;31mONE\r\n");
}

// Our own reader finds the end record back from the end past a comment, even one that
// holds the record's own signature, and past bytes after the zip.
TEST(ZipDirectory, TheEndRecordIsFoundPastItsCommentOrWhatFollows) {
  const struct {
    const char* what;
    std::string comment;  // the record's comment, its length set to match
    std::string after;    // bytes after the zip that the record does not count
  } cases[] = {
      {"no comment", "", ""},
      {"a comment", "made by hand", ""},
      {"a comment with a record's signature", std::string("PK\x05\x06", 4) + "and more", ""},
      {"a comment of P's", std::string(300, 'P'), ""},
      {"bytes after the zip", "", "PPP trailing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = buildPack(PackKind::zip, kFiles);
    const std::size_t end = zip.rfind("PK\x05\x06");
    zip.resize(end + 22);  // libarchive pads the zip out to a block with zeros
    zip[end + 20] = static_cast<char>(c.comment.size() & 0xFF);
    zip[end + 21] = static_cast<char>(c.comment.size() >> 8);
    const std::string bytes = zip + c.comment + c.after;
    const std::optional<ZipDirectory> directory = readZipDirectory(PackSource::memory(bytes), 100);
    ASSERT_TRUE(directory);
    ASSERT_EQ(directory->entries.size(), kFiles.size());
    EXPECT_EQ(directory->entries[1].name, kFiles[1].name);
  }
}

// Info-ZIP keeps a name's UTF-8 form in an extra field of the directory (0x7075) beside
// the stored bytes, for as long as the field's checksum is of those bytes.
TEST(ArtPack, AZipsUnicodePathFieldGivesTheUtf8Name) {
  const std::string stored = "CAFE.ANS";
  for (const bool matching : {true, false}) {
    std::string zip = buildPack(PackKind::zip, {{stored, "c\r\n"}});
    const std::string utf8 = "CAF\xc3\x89.ANS";
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(stored.data()), static_cast<uInt>(stored.size())) ^
        (matching ? 0u : 1u);
    std::string field("\x75\x70", 2);
    const std::size_t length = 5 + utf8.size();
    field += static_cast<char>(length & 0xFF);
    field += static_cast<char>(length >> 8);
    field += '\x01';
    for (int shift = 0; shift < 32; shift += 8)
      field += static_cast<char>((crc >> shift) & 0xFF);
    field += utf8;
    // Into the directory entry after its name (and any fields before), its own size and
    // the directory's size in the end record made to agree.
    const std::size_t entry = zip.find("PK\x01\x02");
    const auto at16 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<std::uint8_t>(zip[at]) |
                                      static_cast<std::uint8_t>(zip[at + 1]) << 8);
    };
    const auto put16 = [&](std::size_t at, std::size_t value) {
      zip[at] = static_cast<char>(value & 0xFF);
      zip[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    const std::size_t extra = at16(entry + 30);
    zip.insert(entry + 46 + at16(entry + 28) + extra, field);
    put16(entry + 30, extra + field.size());
    const std::size_t end = zip.rfind("PK\x05\x06");
    put16(end + 12, at16(end + 12) + field.size());
    const std::vector<PackMember> members = ArtPack::inMemory(zip).members();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, matching ? utf8 : stored);
    EXPECT_EQ(members[0].encoding, matching ? NameEncoding::utf8 : NameEncoding::cp437);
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

// Passing over a member in a compressed stream runs the Interrupted check as often as
// reading it does, once a block, however well the stream compresses: 8 MiB of zeros are
// 8 KiB of gzip.
TEST(ArtPack, ASkipThroughASolidStreamIsCheckedEveryBlock) {
  const std::string bytes = buildPack(
      PackKind::tarGz, {{"ZEROS.BIN", std::string(8 << 20, '\0')}, {"ART.ANS", "art\r\n"}});
  ASSERT_LT(bytes.size(), 64u * 1024);
  for (const bool reading : {false, true}) {
    std::size_t checks = 0;
    const ArtPack pack = ArtPack::inMemory(bytes, [&] {
      ++checks;
      return false;
    });
    if (reading) {
      const PackMember last = pack.members().back();
      checks = 0;
      EXPECT_EQ(pack.read(last, 100), "art\r\n");
    } else {
      EXPECT_EQ(pack.members().size(), 2u);
    }
    EXPECT_GE(checks, (8u << 20) / (64 * 1024)) << (reading ? "reading" : "listing");
  }
}

// A stop asked for mid-way ends the work at the next check, with PackInterrupted: it is no
// damage, and the pack is not taken for art.
TEST(ArtPack, AStopEndsAListingOrAReadAtTheNextCheck) {
  const std::string bytes = buildPack(
      PackKind::tarGz, {{"ZEROS.BIN", std::string(8 << 20, '\0')}, {"ART.ANS", "art\r\n"}});
  std::size_t checks = 0;
  bool stop = false;
  const ArtPack pack = ArtPack::inMemory(bytes, [&] {
    ++checks;
    return stop || checks == 20;
  });
  EXPECT_THROW((void)pack.isPack(), PackInterrupted);
  EXPECT_EQ(checks, 20u);
  const std::vector<PackMember> members = pack.members();  // listed after all
  EXPECT_EQ(members.size(), 2u);
  stop = true;
  checks = 0;
  EXPECT_THROW((void)pack.read(members.back(), 100), PackInterrupted);
  EXPECT_EQ(checks, 1u);
}

// A zip of one member whose method and the first bytes of its stream are replaced, as a
// pack made with another method would have them: nothing after them need be sound, since
// what they ask for is judged before any decoding.
std::string zipWithMethod(std::uint16_t method, std::string_view streamStart) {
  std::string zip = buildPack(PackKind::zip, incompressibleMembers(1));
  const auto put16 = [&](std::size_t at, std::uint16_t value) {
    zip[at] = static_cast<char>(value & 0xFF);
    zip[at + 1] = static_cast<char>(value >> 8);
  };
  const auto get16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(zip[at]) |
                                    static_cast<std::uint8_t>(zip[at + 1]) << 8);
  };
  put16(8, method);
  put16(zip.find("PK\x01\x02") + 10, method);
  zip.replace(30 + get16(26) + get16(28), streamStart.size(), streamStart);
  return zip;
}

struct MemoryCase {
  const char* name;
  std::string pack;
  const char* refusal;  // the need the failure names (with the tables beside the dictionary), or
                        // nullptr when the budget allows it
};

std::vector<MemoryCase> memoryCases() {
  // An xz stream's header, then a block header of one LZMA2 filter with the given
  // dictionary byte.
  const auto xz = [](char dictionary) {
    return std::string(
               "\xFD"
               "7zXZ\0\0\x01\x69\x22\xDE\x36",
               12) +
           std::string("\x02\x00\x21\x01", 4) + dictionary + std::string(7, '\0');
  };
  return {
      {"PpmdOf256MiB", zipWithMethod(98, std::string("\xF7\x0F", 2)), "256 MiB"},
      {"PpmdOf16MiB", zipWithMethod(98, std::string("\xF7\x00", 2)), nullptr},
      {"LzmaOf1GiB", zipWithMethod(14, std::string("\x09\x14\x05\x00\x5D\x00\x00\x00\x40", 9)),
       "1025 MiB"},
      {"LzmaOf1MiB", zipWithMethod(14, std::string("\x09\x14\x05\x00\x5D\x00\x00\x10\x00", 9)),
       nullptr},
      {"XzOf4GiB", zipWithMethod(95, xz(40)), "4097 MiB"},
      {"TarXzOf1536MiB", xz(37) + std::string(1000, '\0'), "1537 MiB"},
  };
}

class DecoderMemory : public ::testing::TestWithParam<MemoryCase> {};

// A method whose dictionary or model is beyond the budget is refused before it allocates
// them, with the need and the budget in the message; one within is decoded (these streams
// are garbage after their headers, so it then fails as damaged).
TEST_P(DecoderMemory, MoreThanTheBudgetIsRefusedBeforeDecoding) {
  const MemoryCase& test = GetParam();
  std::string failure;
  try {
    const ArtPack pack = ArtPack::inMemory(test.pack);
    (void)pack.read(pack.members().at(0), 1 << 20);
  } catch (const PackFailure& refused) {
    failure = refused.what();
  }
  if (test.refusal != nullptr) {
    EXPECT_NE(failure.find(test.refusal), std::string::npos) << failure;
    EXPECT_NE(failure.find("more than the 64 MiB allowed"), std::string::npos) << failure;
  } else {
    EXPECT_EQ(failure.find("allowed"), std::string::npos) << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(, DecoderMemory, ::testing::ValuesIn(memoryCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// A zip of one member "ART.ANS" made here, stored (method 0) or deflated (8), with the
// directory's CRC, sizes and flags as `entry` leaves them.
struct HandZip {
  std::uint16_t method = 8;
  std::uint16_t flags = 0;
  std::uint32_t crcChange = 0;    // xor'ed into the right CRC
  std::int64_t sizeChange = 0;    // added to the right uncompressed size
  std::int64_t storedChange = 0;  // added to the right compressed size
};

std::string handZip(const std::string& data, const HandZip& zip) {
  std::string stored = data;
  if (zip.method == 8) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    stored.assign(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(stored.data());
    stream.avail_out = static_cast<uInt>(stored.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    stored.resize(stream.total_out);
    deflateEnd(&stream);
  }
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  const auto put = [](std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const std::string name = "ART.ANS";
  const auto common = [&](std::string& out) {
    put(out, 20, 2);  // version needed
    put(out, zip.flags, 2);
    put(out, zip.method, 2);
    put(out, 0, 4);  // time and date
    put(out, crc ^ zip.crcChange, 4);
    put(out,
        static_cast<std::uint64_t>(static_cast<std::int64_t>(stored.size()) + zip.storedChange), 4);
    put(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(data.size()) + zip.sizeChange),
        4);
    put(out, name.size(), 2);
    put(out, 0, 2);  // no extra field
  };
  std::string out = "PK\x03\x04";
  common(out);
  out += name + stored;
  const std::size_t directory = out.size();
  out += "PK\x01\x02";
  put(out, 20, 2);  // made by
  common(out);
  put(out, 0, 2);  // comment length
  put(out, 0, 2);  // disk
  put(out, 0, 2);  // internal attributes
  put(out, 0, 4);  // external attributes
  put(out, 0, 4);  // the local header's offset
  out += name;
  const std::size_t directorySize = out.size() - directory;
  out += "PK\x05\x06";
  put(out, 0, 4);
  put(out, 1, 2);
  put(out, 1, 2);
  put(out, directorySize, 4);
  put(out, directory, 4);
  put(out, 0, 2);
  return out;
}

std::string readInBlocksOf(const ArtPack& pack, const PackMember& member, std::size_t block) {
  const ArtPack::Blocks blocks = pack.readInBlocks(member, 1 << 20);
  std::string data(block, '\0'), whole;
  while (const std::size_t got = blocks(data.data(), block))
    whole.append(data, 0, got);
  return whole;
}

// A zip's stored and deflated members are read by our own reader: whole or a block at a
// time, each exactly, and a member that does not come to its CRC or sizes is damaged.
TEST(ArtPack, AZipsStoredAndDeflatedMembersReadExactlyOrFail) {
  std::string art;
  for (int line = 0; line < 3000; ++line)
    art += "\x1b[1;3" + std::to_string(line % 8) + "mline " + std::to_string(line) + "\r\n";
  for (const std::uint16_t method : {std::uint16_t{0}, std::uint16_t{8}}) {
    SCOPED_TRACE(method);
    const std::string bytes = handZip(art, {.method = method});
    const ArtPack pack = ArtPack::inMemory(bytes);
    const PackMember member = pack.members().at(0);
    EXPECT_TRUE(pack.read(member, 1 << 20) == art);
    EXPECT_TRUE(pack.read(member, 1000) == art.substr(0, 1000));
    for (const std::size_t block : {std::size_t{1}, std::size_t{4093}, std::size_t{1} << 20})
      EXPECT_TRUE(readInBlocksOf(pack, member, block) == art) << block;

    struct Damage {
      const char* what;
      HandZip zip;
      const char* said;
    };
    for (const Damage& d :
         {Damage{"a wrong CRC", {.method = method, .crcChange = 1}, "CRC"},
          Damage{"a size too large", {.method = method, .sizeChange = 1}, "size"},
          Damage{"a size too small", {.method = method, .sizeChange = -1}, "size"},
          Damage{
              "data past the pack", {.method = method, .storedChange = 4000}, "runs past the pack"},
          Damage{"data cut short",
                 {.method = method, .storedChange = -100},
                 method == 0 ? "size" : "ends too soon"},
          Damage{"encrypted", {.method = method, .flags = 1}, "encrypted"}}) {
      SCOPED_TRACE(d.what);
      const std::string damaged = handZip(art, d.zip);
      const ArtPack spoilt = ArtPack::inMemory(damaged);
      try {
        (void)spoilt.read(spoilt.members().at(0), 1 << 20);
        ADD_FAILURE() << "read whole";
      } catch (const PackFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find(d.said), std::string::npos) << failure.what();
      }
    }
  }
}

}  // namespace
}  // namespace meriskad
