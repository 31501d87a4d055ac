#pragma once
// A pack keeps one archive open for all its entries, and reading a member moves it: the
// threads of a collection's run take turns at each pack, while plain files and the work
// after a read go on side by side.

#include <map>
#include <mutex>

#include "playlist/Playlist.hpp"

namespace meriskad {

class PackReadLocks {
 public:
  // Held while the entry is read: its pack's lock, or none for an entry of no pack.
  [[nodiscard]] std::unique_lock<std::mutex> lockFor(const PlaylistEntry& entry) {
    if (!entry.pack) return {};
    std::mutex* pack = nullptr;
    {
      const std::lock_guard lookUp(locksLock_);
      pack = &locks_[entry.pack.get()];
    }
    return std::unique_lock(*pack);
  }

 private:
  std::mutex locksLock_;
  std::map<const ArtPack*, std::mutex> locks_;
};

}  // namespace meriskad
