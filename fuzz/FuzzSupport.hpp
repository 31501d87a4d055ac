#pragma once
// What every fuzz target shares: checks that abort (so libFuzzer and the seed
// replay both see a violated invariant as a crash), a reader that turns fuzz
// bytes into choices, and typed input on a timeline.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/Platform.hpp"

namespace meriskad::fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant violated: %s\n", what);
  std::abort();
}

// Not assert(): it must hold in release builds and under NDEBUG too.
inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

inline std::string_view asText(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Hands out the fuzz bytes as small numbers; past the end every number is 0,
// so any input, even an empty one, is a complete script.
class ChoiceReader {
 public:
  explicit ChoiceReader(std::string_view data) : data_(data) {}

  bool empty() const { return at_ >= data_.size(); }
  std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(data_[at_++]); }
  // A number from low to high, both included; high - low must be below 256.
  int between(int low, int high) {
    const int span = high - low + 1;
    return low + byte() % span;
  }
  // Up to `count` bytes, fewer at the end of the data.
  std::string_view bytes(std::size_t count) {
    const std::size_t from = std::min(at_, data_.size());
    const std::string_view taken = data_.substr(from, count);
    at_ = from + taken.size();
    return taken;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

// A small deterministic generator, seeded from the data itself, for choices that
// must not take bytes away from an art file used as a seed (where to split it).
class SplitMix {
 public:
  explicit SplitMix(std::string_view seedFrom) {
    for (const char c : seedFrom)  // FNV-1a
      state_ = (state_ ^ static_cast<std::uint8_t>(c)) * 0x100000001B3u;
  }
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

 private:
  std::uint64_t state_ = 0xCBF29CE484222325u;
};

// Bytes that reach the program in one read, `gap` after the read before.
struct TypedChunk {
  Nanoseconds gap;
  std::string bytes;
};

// Each chunk is one header byte, then its bytes: the low five bits give the length
// (1 to 32), the high three pick the gap, chosen around the key decoder's Escape delay.
inline std::vector<TypedChunk> readTypedChunks(std::string_view data) {
  using std::chrono::milliseconds;
  static constexpr Nanoseconds kGaps[8] = {Nanoseconds(0),    milliseconds(1),   milliseconds(10),
                                           milliseconds(39),  milliseconds(40),  milliseconds(41),
                                           milliseconds(100), milliseconds(1000)};
  ChoiceReader reader(data);
  std::vector<TypedChunk> chunks;
  while (!reader.empty()) {
    const std::uint8_t header = reader.byte();
    const std::size_t length = static_cast<std::size_t>(header & 31) + 1;
    chunks.push_back({kGaps[header >> 5], std::string(reader.bytes(length))});
  }
  return chunks;
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
