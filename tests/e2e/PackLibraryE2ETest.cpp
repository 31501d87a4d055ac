// libarchive is loaded at the first pack that needs it: with a broken one in its place the
// real binary still shows plain art, lists a zip through its own directory reader, and
// says what is missing for a pack only libarchive reads.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

namespace fs = std::filesystem;

struct Finished {
  int status = -1;
  std::string output;
};

// The binary with `dir` first on the library path, its standard output and error together.
Finished dumpWithLibrariesFrom(const fs::path& dir, const std::string& name) {
  const fs::path out = dir / "out.txt";
  const std::string command = "LD_LIBRARY_PATH='" + dir.string() + "' '" +
                              std::string(kViewerBinary) + "' --dump --plain '" + name +
                              "' < /dev/null > '" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(PackLibraryE2E, ArtNeedsNoLibarchiveAndAPackSaysWhatIsMissing) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  // Not a library at all: loading it fails as a missing one does.
  dir.write(MERISKAD_LIBARCHIVE_SONAME, "not a shared object");
  const std::string art = dir.write("plain.ans", "plain art\r\n");
  const std::vector<testing::PackFile> files{{"INSIDE.ANS", "packed art\r\n"}};
  const std::string tar = dir.write("pack.tar", testing::buildPack(testing::PackKind::tar, files));
  const std::string zip = dir.write("pack.zip", testing::buildPack(testing::PackKind::zip, files));

  const Finished plain = dumpWithLibrariesFrom(dir.path(), art);
  EXPECT_EQ(plain.status, 0) << plain.output;
  EXPECT_NE(plain.output.find("plain art"), std::string::npos) << plain.output;

  for (const std::string& pack : {tar, zip}) {
    const Finished packed = dumpWithLibrariesFrom(dir.path(), pack);
    EXPECT_EQ(packed.status, 1) << pack << ": " << packed.output;
    EXPECT_NE(packed.output.find("packs are read with libarchive (" MERISKAD_LIBARCHIVE_SONAME
                                 "), which is not installed"),
              std::string::npos)
        << pack << ": " << packed.output;
  }
}

}  // namespace
}  // namespace meriskad::e2e
