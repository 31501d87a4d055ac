#include "playlist/StandardInput.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "art/LoadFailure.hpp"
#include "console/UniqueFd.hpp"

namespace meriskad {
namespace {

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

}  // namespace
}  // namespace meriskad
