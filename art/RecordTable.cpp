/*
 * Stores records end to end in one buffer and finds each between two end offsets; views it hands
 * out point into that buffer, so a later append may invalidate them.
 */
#include "art/RecordTable.hpp"

#include <algorithm>
#include <stdexcept>

namespace meriskad {

ArtRecord RecordTable::record(std::size_t n) const {
  if (n < 1 || n > ends_.size()) throw std::out_of_range("RecordTable::record");
  // Lengths 5, 0 and 3 give ends 5, 5 and 8: record 2 is empty and record 3 starts at 5.
  const std::size_t begin = n == 1 ? 0 : ends_[n - 2];
  return std::string_view(text_).substr(begin, ends_[n - 1] - begin);
}

void RecordTable::append(std::string_view record) {
  if (full()) throw std::length_error("RecordTable is full");
  if (record.size() > kMaxRecordLength) throw std::length_error("record too long");
  // Room for the offset comes first so a failed allocation leaves the table as it was.
  if (ends_.size() == ends_.capacity())
    ends_.reserve(std::min(kMaxRecords, std::max<std::size_t>(64, 2 * ends_.size())));
  text_.append(record);
  // Fits 32 bits: a full table holds at most 10000 * 255 = 2550000 bytes.
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void RecordTable::reserve(std::size_t bytes) {
  text_.reserve(bytes);
  ends_.reserve(kMaxRecords);
}

void RecordTable::swap(RecordTable& other) noexcept {
  text_.swap(other.text_);
  ends_.swap(other.ends_);
}

}  // namespace meriskad
