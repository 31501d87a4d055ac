#pragma once
// A cursor over a file's bytes that never reads past their end: every take checks
// first, and a file cut short is a FormatError, not a read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/FormatError.hpp"

namespace meriskad {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t position() const { return position_; }
  std::size_t left() const { return bytes_.size() - position_; }
  bool atEnd() const { return position_ == bytes_.size(); }

  std::uint8_t byte() {
    need(1);
    return static_cast<std::uint8_t>(bytes_[position_++]);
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
  std::string_view take(std::size_t count) {
    need(count);
    const std::string_view taken = bytes_.substr(position_, count);
    position_ += count;
    return taken;
  }

 private:
  void need(std::size_t count) const {
    if (count > left()) throw FormatError("the file ends too soon");
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace meriskad
