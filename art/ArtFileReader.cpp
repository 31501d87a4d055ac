#include "art/ArtFileReader.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "art/LoadFailure.hpp"
#include "art/RecordTable.hpp"

namespace meriskad {
namespace {

constexpr char kEndOfFileMark = '\x1a';
constexpr std::size_t kChunkSize = 64 * 1024;

}  // namespace

std::size_t recordLengthAtFront(std::string_view data) noexcept {
  const std::size_t limit = std::min(data.size(), kMaxRecordLength);
  const std::size_t lineFeed = data.substr(0, limit).find('\n');
  return lineFeed == std::string_view::npos ? limit : lineFeed + 1;
}

ArtFileReader::ArtFileReader(UniqueFd file, Interrupted interrupted)
    : file_(std::move(file)), interrupted_(std::move(interrupted)) {
  buffer_.resize(kChunkSize);
}

ArtFileReader::ArtFileReader(BytesTag, std::string_view data) noexcept
    : window_(data.substr(0, data.find(kEndOfFileMark))), memory_(data), sourceDone_(true) {}

ArtFileReader ArtFileReader::overBytes(std::string_view data) {
  return ArtFileReader(BytesTag{}, data);
}

ArtFileReader ArtFileReader::overSource(ByteReader::Source source) {
  ArtFileReader reader{UniqueFd()};
  reader.source_ = std::move(source);
  return reader;
}

// window_ may point into buffer_; moving the vector keeps its heap block, so it stays valid.
ArtFileReader::ArtFileReader(ArtFileReader&& other) noexcept
    : file_(std::move(other.file_)),
      source_(std::move(other.source_)),
      interrupted_(std::move(other.interrupted_)),
      buffer_(std::move(other.buffer_)),
      window_(std::exchange(other.window_, {})),
      memory_(std::exchange(other.memory_, {})),
      sourceDone_(std::exchange(other.sourceDone_, true)),
      unread_(other.unread_),
      bytesRead_(other.bytesRead_) {}

void ArtFileReader::limitTo(std::uint64_t bytes) {
  unread_ = bytes;
  // Bytes in memory are all there already: cut them to the limit at once.
  if (inMemory() && window_.size() > bytes) window_ = window_.substr(0, bytes);
  if (memory_.size() > bytes) memory_ = memory_.substr(0, bytes);
}

std::string ArtFileReader::readAllBytes(std::size_t most) {
  // One byte more than allowed tells a file that is too large from one that just fits.
  std::string bytes = readBytesUpTo(most + 1);
  if (bytes.size() > most) throw LoadFailure{"larger than " + std::to_string(most) + " bytes"};
  return bytes;
}

std::optional<ByteReader> ArtFileReader::byteReader() {
  if (inMemory()) return ByteReader(memory_);
  if (unread_ == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return ByteReader([this](char* into, std::size_t capacity) { return readSome(into, capacity); },
                    static_cast<std::size_t>(unread_));
}

std::string ArtFileReader::readBytesUpTo(std::size_t most) {
  if (inMemory()) return std::string(memory_.substr(0, most));
  std::string bytes;
  for (;;) {
    const std::size_t held = bytes.size();
    bytes.resize(std::min(held + kChunkSize, most));
    const std::size_t got = readSome(bytes.data() + held, bytes.size() - held);
    bytes.resize(held + got);
    if (got == 0 || bytes.size() == most) return bytes;
  }
}

std::string_view ArtFileReader::readRecord() {
  fillWindow();
  if (window_.empty()) throw LoadFailure{"nothing left to read"};
  const std::string_view record = window_.substr(0, recordLengthAtFront(window_));
  window_.remove_prefix(record.size());
  return record;
}

bool ArtFileReader::atEndOfFile() {
  fillWindow();
  return window_.empty();
}

// Keeps at least one whole record in the window, so records never straddle a refill.
void ArtFileReader::fillWindow() {
  if (sourceDone_ || window_.size() >= kMaxRecordLength) return;
  std::size_t held = window_.size();
  if (held > 0) std::memmove(buffer_.data(), window_.data(), held);
  while (held < kMaxRecordLength && !sourceDone_) {
    std::size_t got = readSome(buffer_.data() + held, buffer_.size() - held);
    if (got == 0) sourceDone_ = true;
    const std::size_t mark = std::string_view(buffer_.data() + held, got).find(kEndOfFileMark);
    if (mark != std::string_view::npos) {
      got = mark;
      sourceDone_ = true;
    }
    held += got;
  }
  window_ = std::string_view(buffer_.data(), held);
}

std::size_t ArtFileReader::readSome(char* into, std::size_t capacity) {
  capacity = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, unread_));
  if (capacity == 0) return 0;
  if (source_) {
    const std::size_t got = source_(into, capacity);
    unread_ -= got;
    bytesRead_ += got;
    return got;
  }
  for (;;) {
    const ssize_t got = ::read(file_.get(), into, capacity);
    if (got >= 0) {
      const std::uint64_t kept = withinFileSize(static_cast<std::uint64_t>(got));
      unread_ -= kept;
      bytesRead_ += kept;
      if (kept < static_cast<std::uint64_t>(got)) unread_ = 0;
      return static_cast<std::size_t>(kept);
    }
    if (errno != EINTR) throw systemFailure(errno);
    // A pipe or terminal that never delivers would hold the load forever: a signal
    // (Ctrl+C, SIGTERM) is the user's way out.
    if (interrupted_ && interrupted_()) throw LoadFailure{kInterrupted};
  }
}

// A regular file cut short while it is read can hand over zeros for bytes past its new
// end, as the kernel clears the last page it keeps only after the size has changed: of
// what a read brought, only the part within the size the file has now is the file's.
std::uint64_t ArtFileReader::withinFileSize(std::uint64_t got) const {
  struct stat status {};
  if (got == 0 || ::fstat(file_.get(), &status) != 0 || !S_ISREG(status.st_mode)) return got;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  return std::min(got, size > bytesRead_ ? size - bytesRead_ : 0);
}

}  // namespace meriskad
