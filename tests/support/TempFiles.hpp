#pragma once
// A temporary directory per test, removed with everything in it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace meriskad::testing {

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to `name` inside the directory and returns the full path.
  std::string write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Everything in `file` from its start, for a file written through a FILE*.
std::string contentsFromStart(std::FILE* file);

}  // namespace meriskad::testing
