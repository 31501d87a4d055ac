#pragma once
// The bytes of a pack, read at any offset: a file kept open, or bytes in memory that the
// caller keeps alive.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/UniqueFd.hpp"

namespace meriskad {

class PackSource {
 public:
  // Throws PackFailure when the file cannot be opened.
  static PackSource file(const std::string& path);
  static PackSource memory(std::string_view bytes);

  std::uint64_t size() const { return size_; }
  // Up to `length` bytes from `offset`: fewer only at the end. Throws PackFailure when
  // the file cannot be read.
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t length) const;
  std::string readAt(std::uint64_t offset, std::size_t length) const;

 private:
  PackSource() = default;

  UniqueFd file_;
  std::string_view bytes_;
  std::uint64_t size_ = 0;
};

}  // namespace meriskad
