#pragma once
// The art files of a folder, and with `recursive` of the folders inside it, found without
// holding a descriptor or a copy of the path for each level: a folder is read whole and
// closed before the folders in it are looked into, and the walk goes no deeper than
// kMaxFolderDepth levels, however deep the tree.

#include <cstddef>
#include <string>
#include <vector>

namespace meriskad {

inline constexpr int kMaxFolderDepth = 64;

struct FoundFile {
  std::string name;  // from the folder walked, its subfolders included: "sub/a.ans"
  std::string path;
};

struct FolderWalk {
  std::vector<FoundFile> files;    // bytewise by name, at most `maxFiles`
  std::size_t foldersTooDeep = 0;  // left out below kMaxFolderDepth
  std::size_t foldersUnread = 0;   // that could not be opened or read
  bool moreFiles = false;          // files beyond `maxFiles` were left out
};

// Files are art by hasArtExtension; links to folders are not followed.
[[nodiscard]] FolderWalk walkFolder(const std::string& folder, bool recursive,
                                    std::size_t maxFiles);

}  // namespace meriskad
