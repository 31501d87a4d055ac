#include "playlist/StandardInput.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "art/LoadFailure.hpp"
#include "console/ReadAt.hpp"
#include "playlist/Playlist.hpp"

namespace meriskad {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// What `fd` gives to one read, retried when a signal cuts it short.
ssize_t readSome(int fd, char* into, std::size_t most) {
  for (;;) {
    const ssize_t got = ::read(fd, into, most);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// The first `size` bytes the file holds, or nothing when they cannot all be read back.
std::optional<std::string> readBack(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  if (readWholeAt(fd, 0, bytes.data(), size).bytes < size) return std::nullopt;
  return bytes;
}

std::string descriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// Whether the file's own path opens it again, as a load will (not so without /proc).
bool reopens(int fd) {
  return UniqueFd(::open(descriptorPath(fd).c_str(), O_RDONLY | O_CLOEXEC)).get() >= 0;
}

}  // namespace

std::string readWholeStream(int fd, std::size_t most) {
  std::string bytes;
  while (bytes.size() < most) {
    const std::size_t held = bytes.size();
    bytes.resize(std::min(held + kChunk, most));
    const ssize_t got = readSome(fd, bytes.data() + held, bytes.size() - held);
    if (got < 0) {
      bytes.resize(held);
      throw systemFailure(errno);
    }
    bytes.resize(held + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return bytes;
}

std::string StreamCopy::path() const {
  return descriptorPath(file.get());
}

UniqueFd unnamedTemporaryFile() {
  const char* const variable = std::getenv("TMPDIR");
  const std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  UniqueFd file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (file) return file;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/meriskad-XXXXXX";
  file.reset(::mkostemp(name.data(), O_CLOEXEC));
  if (file) ::unlink(name.c_str());
  return file;
}

void StreamCopier::add(std::string_view bytes) {
  if (spill_) {
    if (writeAll(spill_.get(), bytes.data(), bytes.size())) {
      written_ += bytes.size();
      return;
    }
    // The disk is full: what was spilled and the rest go on in memory.
    std::optional<std::string> held = readBack(spill_.get(), written_);
    if (!held) throw LoadFailure{"the copy could not be read back"};
    bytes_ = std::move(*held);
    spill_.reset();
  }
  bytes_ += bytes;
}

StreamCopy StreamCopier::finish() {
  StreamCopy copy;
  copy.file = std::move(spill_);
  copy.bytes = std::move(bytes_);
  return copy;
}

StreamCopy copyStream(int fd, std::size_t most, UniqueFd spill) {
  if (!spill || !reopens(spill.get())) {
    StreamCopy copy;
    copy.bytes = readWholeStream(fd, most);
    return copy;
  }
  StreamCopier copier(std::move(spill));
  std::array<char, kChunk> chunk{};
  for (std::size_t taken = 0; taken < most;) {
    const ssize_t got = readSome(fd, chunk.data(), std::min(chunk.size(), most - taken));
    if (got < 0) throw systemFailure(errno);
    if (got == 0) break;
    copier.add(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    taken += static_cast<std::size_t>(got);
  }
  return copier.finish();
}

std::shared_ptr<const StreamCopy> standardInputArt() {
  static std::once_flag read;
  static std::shared_ptr<const StreamCopy> art;
  std::call_once(read, [] {
    art = std::make_shared<const StreamCopy>(
        copyStream(STDIN_FILENO, kMaxMemberBytes, unnamedTemporaryFile()));
  });
  return art;
}

}  // namespace meriskad
