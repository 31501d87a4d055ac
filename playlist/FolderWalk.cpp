#include "playlist/FolderWalk.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "playlist/Playlist.hpp"

namespace meriskad {

namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

struct Pending {
  std::string path;
  std::string name;  // relative to the folder walked; empty for the folder itself
  int depth = 0;
};

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

FolderWalk walkFolder(const std::string& folder, bool recursive, std::size_t maxFiles) {
  FolderWalk walk;
  std::vector<Pending> pending{{folder, "", 0}};
  while (!pending.empty() && !walk.moreFiles) {
    const Pending current = std::move(pending.back());
    pending.pop_back();
    std::vector<std::pair<std::string, bool>> listed;  // a name in it, and whether a folder
    {
      const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(current.path.c_str()));
      if (!directory) {
        ++walk.foldersUnread;
        continue;
      }
      while (const dirent* entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
          struct stat status {};
          if (::lstat(joined(current.path, name).c_str(), &status) != 0) continue;
          type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_LNK;
        }
        // A link is looked through only to a file: a link to a folder could make a loop.
        if (type == DT_LNK) {
          struct stat status {};
          if (::stat(joined(current.path, name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
            type = DT_REG;
        }
        if (type == DT_REG && hasArtExtension(name)) listed.emplace_back(name, false);
        if (type == DT_DIR && recursive) listed.emplace_back(name, true);
      }
    }
    for (auto& [name, isFolder] : listed) {
      const std::string relative = current.name.empty() ? name : current.name + "/" + name;
      if (isFolder) {
        if (current.depth + 1 > kMaxFolderDepth) {
          ++walk.foldersTooDeep;
        } else {
          pending.push_back({joined(current.path, name), relative, current.depth + 1});
        }
      } else if (walk.files.size() < maxFiles) {
        walk.files.push_back({relative, joined(current.path, name)});
      } else {
        walk.moreFiles = true;
        break;
      }
    }
  }
  // Bytewise, as `ls` sorts in the C locale, whatever order the folder lists them in.
  std::sort(walk.files.begin(), walk.files.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return walk;
}

}  // namespace meriskad
