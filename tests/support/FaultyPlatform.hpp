#pragma once
// A platform with a bug: reading a typed '#' throws, as an unchecked index would, and with a
// message that would clear the screen if it reached the terminal as it is.

#include <algorithm>
#include <span>
#include <stdexcept>

#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad::testing {

class FaultyPlatform : public SimulatedPlatform {
 public:
  std::size_t readInput(std::span<char> buffer) override {
    const std::size_t n = SimulatedPlatform::readInput(buffer);
    const auto read = buffer.first(n);
    if (std::find(read.begin(), read.end(), '#') != read.end())
      throw std::out_of_range("vector::_M_range_check: __n (which is 7) >= this->size()\x1b[2J");
    return n;
  }
};

}  // namespace meriskad::testing
