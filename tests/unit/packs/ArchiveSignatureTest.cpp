#include "packs/ArchiveSignature.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/PackBuilder.hpp"

namespace meriskad {
namespace {

std::string head(const std::string& bytes) {
  return bytes.substr(0, kArchiveSignatureBytes);
}

// Every kind of pack the tests' builder makes is let through to libarchive.
TEST(ArchiveSignature, EveryKindOfPackMayBeOne) {
  const std::vector<testing::PackFile> files{{"A.ANS", "art\r\n"}};
  for (const testing::PackKind kind : {testing::PackKind::zip, testing::PackKind::sevenZip,
                                       testing::PackKind::tarGz, testing::PackKind::tar}) {
    EXPECT_TRUE(mayBeArchive(head(testing::buildPack(kind, files)))) << testing::describe(kind);
  }
  // Made by hand: the starts of the other kinds.
  for (const std::string_view start :
       {std::string_view("BZh91AY&SY"),
        std::string_view("\xfd"
                         "7zXZ\0\0",
                         7),
        std::string_view("Rar!\x1a\x07\x01\x00"), std::string_view("MZ\x90\0"),
        std::string_view("\x25\x0b-lh5-"), std::string_view("\x25\x0b-lzs-")})
    EXPECT_TRUE(mayBeArchive(start)) << start;
}

// A tar without the ustar magic is told by its header's checksum alone.
TEST(ArchiveSignature, AnOldTarIsToldByItsChecksum) {
  std::string tar = head(testing::buildPack(testing::PackKind::tar, {{"A.ANS", "art\r\n"}}));
  tar.replace(257, 8, 8, '\0');  // no magic, no version: a V7 header
  unsigned sum = 0;
  for (std::size_t i = 0; i < tar.size(); ++i)
    sum += i >= 148 && i < 156 ? unsigned{' '} : static_cast<unsigned char>(tar[i]);
  char field[8];
  std::snprintf(field, sizeof field, "%06o", sum);
  tar.replace(148, 8, std::string(field, 6) + std::string("\0 ", 2));
  EXPECT_TRUE(mayBeArchive(tar));
  tar[0] = static_cast<char>(tar[0] + 1);  // the sum no longer holds
  EXPECT_FALSE(mayBeArchive(tar));
}

// Art is not let through: libarchive need not be loaded to view it.
TEST(ArchiveSignature, ArtIsNoPack) {
  EXPECT_FALSE(mayBeArchive(""));
  EXPECT_FALSE(mayBeArchive(std::string(kArchiveSignatureBytes, '\0')));
  EXPECT_FALSE(mayBeArchive("\x1b[0;1;33mHello\r\n"));
  const std::filesystem::path corpus = MERISKAD_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int looked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".tsv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_FALSE(mayBeArchive(head(bytes))) << entry.path().filename();
    ++looked;
  }
  EXPECT_GT(looked, 20);
}

}  // namespace
}  // namespace meriskad
