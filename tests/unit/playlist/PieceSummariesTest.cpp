// A list's row for a pack's member says what the row for a file of its bytes says, and a
// large member is read through for its ends without being held whole.

#include "playlist/PieceSummaries.hpp"

#include <gtest/gtest.h>

#include "tests/support/PackBuilder.hpp"
#include "tests/support/RandomBytes.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/unit/hostile/ChildProcess.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::PackKind;
using testing::randomBytes;
using testing::TempDirectory;

std::vector<testing::PackFile> pieces() {
  testing::SauceFields bin;
  bin.title = "a large picture";
  bin.dataType = 5;
  bin.fileType = 40;
  testing::SauceFields text;
  text.title = "a small text";
  return {{"SMALL.ANS", "\x1b[1;31msmall\r\n\x1a" + testing::sauceBlock(text)},
          {"LARGE.BIN", randomBytes(300'000, 1) + testing::sauceBlock(bin)},
          {"PLAIN.BIN", randomBytes(200'007, 2)}};
}

TEST(PieceSummaries, AMembersRowIsItsFilesRow) {
  TempDirectory dir;
  const std::vector<testing::PackFile> files = pieces();
  for (const PackKind kind : {PackKind::zip, PackKind::tarGz}) {
    SCOPED_TRACE(testing::describe(kind));
    const std::vector<PlaylistEntry> members =
        entriesNamed(dir.write("pack", testing::buildPack(kind, files)), false);
    ASSERT_EQ(members.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i].name);
      const std::vector<PlaylistEntry> alone =
          entriesNamed(dir.write(files[i].name, files[i].bytes), false);
      const ArtSummary packed = summaryOf(members[i]);
      const ArtSummary file = summaryOf(alone.at(0));
      EXPECT_EQ(packed.fileSize, files[i].bytes.size());
      EXPECT_EQ(packed.fileSize, file.fileSize);
      EXPECT_EQ(packed.format, file.format);
      ASSERT_EQ(packed.sauce.has_value(), file.sauce.has_value());
      if (file.sauce) {
        EXPECT_EQ(packed.sauce->title, file.sauce->title);
      }
    }
  }
}

// 8 MiB of a member are read for their ends, not into memory, a zip's as a tar.gz's: the
// list of such a pack grows the process by the readers' buffers, not by the member.
TEST(PieceSummaries, ALargeMemberIsNeverHeldWhole) {
  for (const PackKind kind : {PackKind::zip, PackKind::tarGz}) {
    SCOPED_TRACE(testing::describe(kind));
    TempDirectory dir;
    const std::string pack =
        dir.write("large.pack", testing::buildPack(kind, {{"LARGE.ANS", std::string(8 << 20, 'x')},
                                                          {"SMALL.ANS", "small\r\n"}}));
    const std::vector<PlaylistEntry> entries = entriesNamed(pack, false);
    ASSERT_EQ(entries.size(), 2u);
    (void)summaryOf(entries[1]);  // the reader's code and tables in place before the child
    const testing::ChildResult result = testing::runInChild(
        [&]() -> std::string {
          return summaryOf(entries[0]).fileSize == 8u << 20 ? "" : "not the member's size";
        },
        20s);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.report, "");
#if !defined(__SANITIZE_ADDRESS__)
    // 2.0 to 2.4 MiB seen for the zip in the debug build, 2.7 to 2.9 MiB for the tar.gz;
    // the member read whole took 18 MiB.
    EXPECT_LT(result.peakGrowthKb, 4096);
#endif
  }
}

}  // namespace
}  // namespace meriskad
