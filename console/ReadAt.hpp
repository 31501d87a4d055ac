#pragma once
// Reading a stretch of a file at an offset whole: pread(2) goes on past short reads and
// signals until the stretch is read, the file ends or an error stops it.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace meriskad {

struct ReadAtResult {
  std::size_t bytes = 0;  // read into the buffer, fewer than asked where the file ends
  int error = 0;          // the errno that stopped the reading, 0 when none did
};

// Up to `length` bytes of `fd` from `offset` into `into`.
inline ReadAtResult readWholeAt(int fd, std::uint64_t offset, char* into, std::size_t length) {
  ReadAtResult result;
  while (result.bytes < length) {
    const ssize_t got = ::pread(fd, into + result.bytes, length - result.bytes,
                                static_cast<off_t>(offset + result.bytes));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.error = errno;
      break;
    }
    if (got == 0) break;
    result.bytes += static_cast<std::size_t>(got);
  }
  return result;
}

}  // namespace meriskad
