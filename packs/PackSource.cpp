/*
 * Serves reads at any offset from either an open file or a borrowed view, told apart by whether a
 * descriptor is held. The size is taken once at creation, and every read is clamped to it.
 */
#include "packs/PackSource.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/ReadAt.hpp"
#include "packs/PackFailure.hpp"

namespace meriskad {

PackSource PackSource::file(const std::string& path) {
  PackSource source;
  source.file_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!source.file_ || ::fstat(source.file_.get(), &status) != 0)
    throw PackFailure(std::string("cannot open the pack: ") + std::strerror(errno));
  source.size_ = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
  return source;
}

PackSource PackSource::memory(std::string_view bytes) {
  PackSource source;
  source.bytes_ = bytes;
  source.size_ = bytes.size();
  return source;
}

std::size_t PackSource::readAt(std::uint64_t offset, char* into, std::size_t length) const {
  // This test comes first so that the subtraction below cannot wrap. With a size of 100, an offset
  // of 90 and a length of 20, 10 bytes are read.
  if (offset >= size_) return 0;
  length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  if (!file_) {
    std::memcpy(into, bytes_.data() + offset, length);
    return length;
  }
  // Fewer bytes than asked where the file shrank.
  const ReadAtResult got = readWholeAt(file_.get(), offset, into, length);
  if (got.error != 0)
    throw PackFailure(std::string("cannot read the pack: ") + std::strerror(got.error));
  return got.bytes;
}

std::string PackSource::readAt(std::uint64_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  // Cuts the string to what was really read, so callers detect a short read by its size.
  bytes.resize(readAt(offset, bytes.data(), length));
  return bytes;
}

}  // namespace meriskad
