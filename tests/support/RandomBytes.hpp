#pragma once
// Bytes of every value, the same for the same seed: art no format's rules make sense of,
// and data that does not compress.

#include <cstddef>
#include <random>
#include <string>

namespace meriskad::testing {

inline std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random());
  return bytes;
}

}  // namespace meriskad::testing
