/*
 * Refills ByteReader's window when the inline reads in the header run out of it. fill moves the
 * unread bytes to the buffer's front and tops it up from the source; skip walks from window to
 * window, so a long skip needs no buffer of its own length.
 */
#include "formats/ByteReader.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace meriskad {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

ByteReader::ByteReader(Source source, std::size_t length)
    : source_(std::move(source)), length_(length) {}

void ByteReader::fill(std::size_t count) {
  if (count > left()) throw FormatError("the file ends too soon");
  // In memory every byte is in the window already, so only a source gets here.
  const std::size_t kept = window_.size() - at_;
  const std::size_t wanted = std::min(std::max(count, kBufferSize), left());
  if (buffer_.size() < wanted) {
    std::vector<char> larger(wanted);
    if (kept > 0) std::memcpy(larger.data(), window_.data() + at_, kept);
    buffer_ = std::move(larger);
  } else if (kept > 0) {
    std::memmove(buffer_.data(), window_.data() + at_, kept);
  }
  // Moving at_ into passed_ keeps position() and left() unchanged across the refill.
  passed_ += at_;
  at_ = 0;
  std::size_t held = kept;
  while (held < wanted) {
    const std::size_t got = source_(buffer_.data() + held, wanted - held);
    // A short read is simply followed by another; 0 alone means the source has ended.
    if (got == 0) break;
    held += got;
  }
  window_ = std::string_view(buffer_.data(), held);
  if (held < count) throw FormatError("the file ends too soon");
}

void ByteReader::skip(std::size_t count) {
  while (count > 0) {
    if (at_ == window_.size()) fill(1);
    const std::size_t step = std::min(count, window_.size() - at_);
    at_ += step;
    count -= step;
  }
}

}  // namespace meriskad
