// libarchive, libpng and giflib are opened at the first pack or export that needs them:
// with a broken one of each in their place the real binary still starts and shows plain
// art, lists a zip through its own directory reader, and says what is missing for a pack
// only libarchive reads and for a PNG or a GIF, writing no file.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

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

// A directory with a file that is not a shared object under each late library's soname:
// opening it fails as a missing library does, and the dynamic loader would refuse to
// start a program linked to it.
class BrokenLibraries {
 public:
  BrokenLibraries() {
    for (const char* soname :
         {MERISKAD_LIBARCHIVE_SONAME, MERISKAD_LIBPNG_SONAME, MERISKAD_LIBGIF_SONAME})
      dir_.write(soname, "not a shared object");
  }
  const testing::TempDirectory& dir() const { return dir_; }

  // The binary with these first on the library path, its standard output and error together.
  Finished run(const std::string& arguments) const {
    const fs::path out = dir_.path() / "out.txt";
    const std::string command = "LD_LIBRARY_PATH='" + dir_.path().string() + "' '" +
                                std::string(kViewerBinary) + "' " + arguments + " < /dev/null > '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  }

 private:
  testing::TempDirectory dir_;
};

// A zip's stored and deflated members are read through zlib, as nearly every artpack's
// are; the other kinds need libarchive.
TEST(PackLibraryE2E, ArtAndZipsNeedNoLibarchiveAndAnotherPackSaysWhatIsMissing) {
  MERISKAD_REQUIRE_VIEWER();
  const BrokenLibraries broken;
  const std::string art = broken.dir().write("plain.ans", "plain art\r\n");
  const std::vector<testing::PackFile> files{{"INSIDE.ANS", "packed art\r\n"}};
  const std::string tar =
      broken.dir().write("pack.tar", testing::buildPack(testing::PackKind::tar, files));
  const std::string zip =
      broken.dir().write("pack.zip", testing::buildPack(testing::PackKind::zip, files));

  for (const auto& [name, shown] : {std::pair{art, "plain art"}, std::pair{zip, "packed art"}}) {
    const Finished read = broken.run("--dump --plain '" + name + "'");
    EXPECT_EQ(read.status, 0) << name << ": " << read.output;
    EXPECT_NE(read.output.find(shown), std::string::npos) << name << ": " << read.output;
  }

  const Finished packed = broken.run("--dump --plain '" + tar + "'");
  EXPECT_EQ(packed.status, 1) << packed.output;
  EXPECT_NE(packed.output.find("packs are read with libarchive (" MERISKAD_LIBARCHIVE_SONAME
                               "), which is not installed"),
            std::string::npos)
      << packed.output;
}

TEST(ExportLibraryE2E, APngOrAGifSaysWhichLibraryIsMissingAndWritesNothing) {
  MERISKAD_REQUIRE_VIEWER();
  const BrokenLibraries broken;
  const std::string art = broken.dir().write("plain.ans", "plain art\r\n");
  struct Case {
    std::string option;
    std::string output;
    std::string said;
  };
  const Case cases[] = {
      {"--png", "out.png",
       "pictures are written with libpng (" MERISKAD_LIBPNG_SONAME "), which is not installed"},
      {"--gif", "out.gif",
       "animations are written with giflib (" MERISKAD_LIBGIF_SONAME "), which is not installed"},
  };
  for (const Case& c : cases) {
    const fs::path output = broken.dir().path() / c.output;
    const Finished exported = broken.run(c.option + "='" + output.string() + "' '" + art + "'");
    EXPECT_EQ(exported.status, 1) << c.option << ": " << exported.output;
    EXPECT_NE(exported.output.find(c.said), std::string::npos)
        << c.option << ": " << exported.output;
    EXPECT_FALSE(fs::exists(output)) << c.option;
  }
}

TEST(ExportLibraryE2E, TheViewerStartsWithoutAnyOfThem) {
  MERISKAD_REQUIRE_VIEWER();
  const BrokenLibraries broken;
  const std::string art = broken.dir().write("plain.ans", "plain art\r\n");
  ViewerOptions options;
  options.arguments = {"--no-title", art};
  options.environment = {"LD_LIBRARY_PATH=" + broken.dir().path().string()};
  ViewerSession session(options);
  EXPECT_TRUE(session.waitForText(2, 1, "plain art")) << session.dump();
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit());
}

}  // namespace
}  // namespace meriskad::e2e
