#pragma once
// The art that a name of "-" stands for: standard input, read whole once a run. A pipe has
// no end to seek to for a SAUCE record, so it is all read first and then taken as a file of
// those bytes is: spilled into an unnamed temporary file, which is loaded a block at a time
// as any file is, or held in memory where no such file can be made.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/UniqueFd.hpp"

namespace meriskad {

// The name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

// Everything `fd` delivers until its end, at most `most` bytes: what lies beyond is never
// read. Throws LoadFailure when the descriptor cannot be read.
[[nodiscard]] std::string readWholeStream(int fd, std::size_t most);

// A stream's bytes, read to its end once.
struct StreamCopy {
  UniqueFd file;      // an unnamed temporary file holding them, open for the run
  std::string bytes;  // the bytes themselves, when there is no file
  // The name the file is opened by again, as a file named on the command line is.
  [[nodiscard]] std::string path() const;
};

// An unlinked file open for reading and writing in $TMPDIR (or /tmp), that leaves nothing
// on disk when it is closed; none when no such file can be made.
[[nodiscard]] UniqueFd unnamedTemporaryFile();

// A StreamCopy taken in a block at a time: written into `spill` while it takes them, held in
// memory without one (a spill that fails part way moves what it held into memory).
class StreamCopier {
 public:
  explicit StreamCopier(UniqueFd spill) : spill_(std::move(spill)) {}
  // Throws LoadFailure when a spill that failed cannot be read back.
  void add(std::string_view bytes);
  // What was taken in; the copier holds nothing after.
  [[nodiscard]] StreamCopy finish();

 private:
  UniqueFd spill_;
  std::uint64_t written_ = 0;
  std::string bytes_;
};

// Reads as readWholeStream does, into `spill` when it is given and can be reopened by its
// path, otherwise into memory (a spill that fails part way moves what it held into memory).
[[nodiscard]] StreamCopy copyStream(int fd, std::size_t most, UniqueFd spill);

// Standard input copied (as copyStream with a pack member's bound), the first time anyone
// asks; the same copy every time after. The viewer asks before it takes the terminal, so a
// pipe that never ends can still be stopped with Ctrl+C.
[[nodiscard]] std::shared_ptr<const StreamCopy> standardInputArt();

}  // namespace meriskad
