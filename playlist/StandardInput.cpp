#include "playlist/StandardInput.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "art/LoadFailure.hpp"
#include "playlist/Playlist.hpp"

namespace meriskad {

std::string readWholeStream(int fd, std::size_t most) {
  constexpr std::size_t kChunk = 64 * 1024;
  std::string bytes;
  while (bytes.size() < most) {
    const std::size_t held = bytes.size();
    bytes.resize(std::min(held + kChunk, most));
    const ssize_t got = ::read(fd, bytes.data() + held, bytes.size() - held);
    if (got < 0) {
      bytes.resize(held);
      if (errno == EINTR) continue;
      throw systemFailure(errno);
    }
    bytes.resize(held + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return bytes;
}

std::shared_ptr<const std::string> standardInputArt() {
  static std::once_flag read;
  static std::shared_ptr<const std::string> art;
  std::call_once(read, [] {
    art = std::make_shared<const std::string>(readWholeStream(STDIN_FILENO, kMaxMemberBytes));
  });
  return art;
}

}  // namespace meriskad
