#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad {

inline constexpr std::size_t kMaxRecords = 10000, kMaxRecordLength = 255;

// One record of the art: 0 to kMaxRecordLength code page 437 bytes, viewed in the table.
using ArtRecord = std::string_view;

// The loaded art: up to kMaxRecords lines of at most kMaxRecordLength bytes, numbered
// from 1. All text sits in one buffer so a full table costs little more than its bytes
// and the replay can walk it without chasing pointers.
class RecordTable {
 public:
  std::size_t count() const noexcept { return ends_.size(); }
  bool full() const noexcept { return ends_.size() == kMaxRecords; }

  // Record n, 1 <= n <= count(); anything else is a caller bug and throws
  // std::out_of_range rather than handing out bytes of no record.
  ArtRecord record(std::size_t n) const;

  // Every record back to back, in order.
  std::string_view text() const noexcept { return text_; }

  // Adds the next record; throws std::length_error when the table is full or the
  // record is longer than kMaxRecordLength.
  void append(std::string_view record);

  // Room for bytes of text and a full set of offsets, so filling never copies the text.
  void reserve(std::size_t bytes);

  void swap(RecordTable& other) noexcept;
  friend void swap(RecordTable& a, RecordTable& b) noexcept { a.swap(b); }

 private:
  std::string text_;
  std::vector<std::uint32_t> ends_;  // ends_[i] is one past the last byte of record i + 1
};

}  // namespace meriskad
