#include "playlist/StandardInput.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "art/LoadFailure.hpp"
#include "console/UniqueFd.hpp"
#include "playlist/Playlist.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/ScopedVariable.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::TempDirectory;

struct Pipe {
  UniqueFd read, write;
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read.reset(ends[0]);
    write.reset(ends[1]);
  }
};

TEST(StandardInput, APipeIsReadToItsEndAcrossManyReads) {
  Pipe pipe;
  // More than one read's worth, written before the reader starts and then closed.
  const std::string bytes(50'000, 'x');
  ASSERT_EQ(::write(pipe.write.get(), bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  pipe.write.reset();
  EXPECT_EQ(readWholeStream(pipe.read.get(), 1 << 20), bytes);
}

TEST(StandardInput, NothingPastTheBoundIsRead) {
  Pipe pipe;
  ASSERT_EQ(::write(pipe.write.get(), "0123456789", 10), 10);
  EXPECT_EQ(readWholeStream(pipe.read.get(), 4), "0123");
  // The rest waits in the pipe, never taken.
  char rest[16];
  EXPECT_EQ(::read(pipe.read.get(), rest, sizeof rest), 6);
}

TEST(StandardInput, ADescriptorThatCannotBeReadFailsTheLoad) {
  Pipe pipe;
  EXPECT_THROW(static_cast<void>(readWholeStream(pipe.write.get(), 16)), LoadFailure);
}

// What a pipe holding `bytes` (then closed) copies into, spilled into `spill`.
StreamCopy copyOfPipe(const std::string& bytes, std::size_t most, UniqueFd spill) {
  Pipe pipe;
  EXPECT_EQ(::write(pipe.write.get(), bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  pipe.write.reset();
  return copyStream(pipe.read.get(), most, std::move(spill));
}

// The pipe goes into a file that leaves nothing on disk, loaded as a file is and still
// named "-", its SAUCE record found at its end.
TEST(StandardInput, APipeIsSpilledIntoAnUnnamedFileAndLoadedFromIt) {
  TempDirectory dir;
  const testing::ScopedVariable tmpdir("TMPDIR", dir.path().c_str());
  std::string art = "\x1b[1;31mred\r\nplain\r\n";
  art += '\x1a';
  testing::SauceFields fields;
  fields.title = "Piped";
  art += testing::sauceBlock(fields);
  StreamCopy copy = copyOfPipe(art, 1 << 20, unnamedTemporaryFile());
  ASSERT_TRUE(copy.file);
  EXPECT_TRUE(copy.bytes.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  PlaylistEntry entry{"-", std::nullopt, "-", std::make_shared<const StreamCopy>(std::move(copy))};
  RecordTable table;
  const ArtDetails details = loadEntry(table, entry);
  EXPECT_EQ(details.fileName, "-");
  EXPECT_EQ(details.fileSize, art.size());
  ASSERT_TRUE(details.sauce.has_value());
  EXPECT_EQ(details.sauce->title, "Piped");
  ASSERT_EQ(table.count(), splitIntoRecords(art).count());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(StandardInput, TheSpillStopsAtTheBoundAsTheMemoryCopyDoes) {
  TempDirectory dir;
  const testing::ScopedVariable tmpdir("TMPDIR", dir.path().c_str());
  const std::string bytes(60'000, 'x');  // within a pipe's buffer
  const StreamCopy spilled = copyOfPipe(bytes, 40'000, unnamedTemporaryFile());
  ASSERT_TRUE(spilled.file);
  struct stat status {};
  ASSERT_EQ(::fstat(spilled.file.get(), &status), 0);
  EXPECT_EQ(status.st_size, 40'000);
  EXPECT_EQ(copyOfPipe(bytes, 40'000, UniqueFd{}).bytes.size(), 40'000u);
}

// No temporary file to be had: the bytes are held in memory as before.
TEST(StandardInput, WithoutATemporaryFileThePipeIsHeldInMemory) {
  const testing::ScopedVariable tmpdir("TMPDIR", "/nonexistent/folder");
  EXPECT_FALSE(unnamedTemporaryFile());
  const StreamCopy copy = copyOfPipe("art\r\n", 1 << 20, unnamedTemporaryFile());
  EXPECT_FALSE(copy.file);
  EXPECT_EQ(copy.bytes, "art\r\n");
}

// A disk that fills part way through the spill, as a file size limit makes it: what was
// spilled is read back and the rest taken in memory, every byte in its place.
TEST(StandardInput, ASpillThatFillsTheDiskGoesOnInMemory) {
  TempDirectory dir;
  const testing::ScopedVariable tmpdir("TMPDIR", dir.path().c_str());
  StreamCopier copier(unnamedTemporaryFile());
  std::string taken;
  {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 100'000;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (char c = 'a'; c < 'e'; ++c) {
      const std::string block(64 * 1024, c);
      copier.add(block);
      taken += block;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  const StreamCopy copy = copier.finish();
  EXPECT_FALSE(copy.file);
  EXPECT_TRUE(copy.bytes == taken);
}

}  // namespace
}  // namespace meriskad
