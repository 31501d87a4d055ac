/*
 * Gives each test its own directory, named from the process id and a counter, and reads back stdio
 * files.
 */
#include "tests/support/TempFiles.hpp"

#include <atomic>
#include <fstream>

#include <unistd.h>

namespace meriskad::testing {

TempDirectory::TempDirectory() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("meriskad-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left this directory behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDirectory::write(std::string_view name, std::string_view bytes) const {
  const auto file = path_ / std::string(name);
  // The name may include subdirectories.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

std::string contentsFromStart(std::FILE* file) {
  // The caller's file position moves, ending after the last byte read.
  std::rewind(file);
  std::string bytes;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.append(chunk, got);
  return bytes;
}

}  // namespace meriskad::testing
