#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/UniqueFd.hpp"
#include "formats/ByteReader.hpp"

namespace meriskad {

// Length of the record at the front of data: up to and including the first LF, or
// kMaxRecordLength bytes, or all of data, whichever is shortest. data must hold at least
// kMaxRecordLength bytes unless it is all that is left.
[[nodiscard]] std::size_t recordLengthAtFront(std::string_view data) noexcept;

// The art file's input stream during a load: hands out one record at a time and stops
// at the first byte 26 (DOS end of file). Reads a file in fixed-size chunks, so memory
// stays the same whatever the file's size; the same reader runs over bytes in memory.
class ArtFileReader {
 public:
  // Asked when a signal cuts a read short: true abandons the load (a LoadFailure),
  // false reads on. Without one, reads simply go on.
  using Interrupted = std::function<bool()>;

  // Reads from a descriptor open for reading, and closes it when done.
  explicit ArtFileReader(UniqueFd file, Interrupted interrupted = {});
  // Reads from bytes the caller keeps alive for the reader's lifetime.
  static ArtFileReader overBytes(std::string_view data);
  // Reads from `source` a block at a time (a pack's member as it is decompressed); its
  // failures come out of the reader's calls as they are.
  static ArtFileReader overSource(ByteReader::Source source);

  // Reads no further than the first `bytes` bytes of the source: where a SAUCE record
  // and its comments begin. Called before the first read.
  void limitTo(std::uint64_t bytes);

  // The descriptor read from; -1 over bytes in memory or a source.
  int fileDescriptor() const noexcept { return file_.get(); }
  // How many bytes have come from the source so far.
  std::uint64_t bytesRead() const noexcept { return bytesRead_; }

  ArtFileReader(ArtFileReader&& other) noexcept;
  ArtFileReader& operator=(ArtFileReader&&) = delete;
  ArtFileReader(const ArtFileReader&) = delete;
  ArtFileReader& operator=(const ArtFileReader&) = delete;
  ~ArtFileReader() = default;

  // The next record; the view is valid until the next call on this reader. Throws
  // LoadFailure when nothing is left or the file cannot be read.
  std::string_view readRecord();

  // Every byte up to the limit, byte 26 included, for the formats that are not text: in
  // place of records, before any other read. Throws LoadFailure past `most` bytes or when
  // the file cannot be read.
  std::string readAllBytes(std::size_t most);
  // The same bytes read as they are taken, when their number is known (a regular file's,
  // or bytes in memory, which are then not copied); nothing for a pipe or a device. The
  // reader must outlive the ByteReader. Before any other read.
  std::optional<ByteReader> byteReader();
  // The same without the failure: the first `most` bytes, byte 26 included, and no more.
  std::string readBytesUpTo(std::size_t most);

  // True when the next byte is 26 or there is none. Consumes nothing; it may read
  // ahead into the buffer and so can throw LoadFailure on a read error.
  bool atEndOfFile();

 private:
  struct BytesTag {};
  ArtFileReader(BytesTag, std::string_view data) noexcept;

  bool inMemory() const { return !file_ && !source_; }
  void fillWindow();
  std::size_t readSome(char* into, std::size_t capacity);
  std::uint64_t withinFileSize(std::uint64_t got) const;

  UniqueFd file_;
  ByteReader::Source source_;
  Interrupted interrupted_;
  std::vector<char> buffer_;
  std::string_view window_;  // the bytes read but not yet handed out
  std::string_view memory_;  // over bytes in memory: all of them, byte 26 and what follows too
  bool sourceDone_ = false;  // no more bytes will come: end of file or byte 26 seen
  std::uint64_t unread_ = std::numeric_limits<std::uint64_t>::max();  // before the limit
  std::uint64_t bytesRead_ = 0;
};

}  // namespace meriskad
