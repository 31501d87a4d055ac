#pragma once
// A cursor over a file's bytes that never reads past their end: every take checks
// first, and a file cut short is a FormatError, not a read out of bounds. The bytes are
// in memory, or come from a source a buffer at a time, so a picture is read straight into
// its cells without the whole file held beside them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "formats/FormatError.hpp"

namespace meriskad {

class ByteReader {
 public:
  // Up to `capacity` more of the source's bytes into `into`; 0 once it has no more.
  using Source = std::function<std::size_t(char* into, std::size_t capacity)>;

  explicit ByteReader(std::string_view bytes) : window_(bytes), length_(bytes.size()) {}
  // `length` bytes from `source`, which may hand over fewer: the file then ends too soon.
  ByteReader(Source source, std::size_t length);

  std::size_t position() const { return passed_ + at_; }
  std::size_t left() const { return length_ - position(); }
  bool atEnd() const { return left() == 0; }

  std::uint8_t byte() {
    if (at_ == window_.size()) fill(1);
    return static_cast<std::uint8_t>(window_[at_++]);
  }
  std::uint16_t littleEndian16() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  std::uint32_t bigEndian32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value = (value << 8) | byte();
    return value;
  }
  // The next `count` bytes, valid until the next call.
  std::string_view take(std::size_t count) {
    if (window_.size() - at_ < count) fill(count);
    const std::string_view taken = window_.substr(at_, count);
    at_ += count;
    return taken;
  }
  void skip(std::size_t count);

 private:
  // At least `count` bytes from at_ on in the window, or a FormatError.
  void fill(std::size_t count);

  Source source_;
  std::vector<char> buffer_;
  std::string_view window_;  // the bytes at hand: all of them in memory, or the buffer's
  std::size_t at_ = 0;       // the next byte's place in the window
  std::size_t passed_ = 0;   // the bytes before the window
  std::size_t length_;
};

}  // namespace meriskad
