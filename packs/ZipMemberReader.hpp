#pragma once
// A zip member stored or deflated, as nearly every artpack's are, read straight from where
// it lies through zlib a block at a time: such a zip needs no libarchive. Its CRC and size
// are held to what the directory says once its data ends.

#include <cstddef>
#include <cstdint>
#include <functional>

#include <zlib.h>

#include "packs/PackSource.hpp"
#include "packs/ZipDirectory.hpp"

namespace meriskad {

// Whether the member is one this reader reads: stored or deflated, and not encrypted.
[[nodiscard]] bool readsItself(const ZipEntry& entry);

class ZipMemberReader {
 public:
  // Asked before each block of the pack is read: true abandons the read (PackInterrupted).
  using Interrupted = std::function<bool()>;

  // Stands at the start of the member's data. Throws PackFailure when its local header is
  // not where the directory says, or its data would run past the pack. The source, the
  // entry and the check must outlive the reader.
  ZipMemberReader(const PackSource& source, const ZipEntry& entry, const Interrupted& interrupted);
  ZipMemberReader(const ZipMemberReader&) = delete;
  ZipMemberReader& operator=(const ZipMemberReader&) = delete;
  ~ZipMemberReader();

  // Up to `capacity` more bytes of the member into `into`; 0 at its end. Throws PackFailure
  // when its data is damaged or does not come to the CRC and size the directory gives.
  std::size_t read(char* into, std::size_t capacity);

 private:
  void readInput();
  void checkWhole() const;

  const PackSource& source_;
  const ZipEntry& entry_;
  const Interrupted& interrupted_;
  std::uint64_t position_ = 0;  // the next compressed byte
  std::uint64_t end_ = 0;       // past the last
  std::uint64_t produced_ = 0;
  std::uint32_t crc_ = 0;
  bool ended_ = false;
  z_stream stream_{};
  unsigned char input_[8 * 1024];
};

}  // namespace meriskad
