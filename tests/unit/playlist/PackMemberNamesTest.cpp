/*
 * Checks that packMemberNames lists a zip's files in archive order, and answers std::nullopt
 * rather than an empty list where there is no pack to read.
 */
#include "playlist/PackMemberNames.hpp"

#include <gtest/gtest.h>

#include "tests/support/PackBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

TEST(PackMemberNames, APacksRegularMembersAsStoredAndNothingForOtherFiles) {
  testing::TempDirectory dir;
  const std::string pack = dir.write(
      "p.zip", testing::buildPack(
                   testing::PackKind::zip,
                   {{"sub/", ""}, {"sub/A.ANS", "a"}, {"NOTES.DOC", "n"}, {"\x8e.ANS", "b"}}));
  // The folder entry sub/ drops out, NOTES.DOC stays though it is no art name, and byte 0x8e comes
  // back unconverted.
  EXPECT_EQ(packMemberNames(pack),
            (std::vector<std::string>{"sub/A.ANS", "NOTES.DOC", "\x8e.ANS"}));
  EXPECT_EQ(packMemberNames(dir.write("art.ans", "\x1b[1mart\r\n")), std::nullopt);
  EXPECT_EQ(packMemberNames((dir.path() / "missing.zip").string()), std::nullopt);
}

}  // namespace
}  // namespace meriskad
