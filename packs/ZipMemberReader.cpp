/*
 * Reads one zip member in sequence: the constructor finds its data from the local header, and each
 * read copies stored bytes or inflates deflated ones while adding to a running CRC and byte count.
 * Both are compared with the directory's values only when the end is reached, so a caller must
 * read until 0 to have the member checked.
 */
#include "packs/ZipMemberReader.hpp"

#include <algorithm>
#include <string>

#include "packs/ArtPack.hpp"

namespace meriskad {
namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::size_t kLocalHeaderSize = 30;

PackFailure damaged(const char* why) {
  return PackFailure(std::string("the member is damaged: ") + why);
}

}  // namespace

bool readsItself(const ZipEntry& entry) {
  return !entry.encrypted && (entry.method == kStored || entry.method == kDeflated);
}

ZipMemberReader::ZipMemberReader(const PackSource& source, const ZipEntry& entry,
                                 const Interrupted& interrupted)
    : source_(source), entry_(entry), interrupted_(interrupted) {
  const std::string header = source.readAt(entry.localHeader, kLocalHeaderSize);
  if (header.size() < kLocalHeaderSize || header.compare(0, 4, "PK\x03\x04") != 0)
    throw PackFailure("the member is gone");
  const auto field = [&](std::size_t offset) {
    return static_cast<std::uint64_t>(static_cast<std::uint8_t>(header[offset]) |
                                      static_cast<std::uint8_t>(header[offset + 1]) << 8);
  };
  // The name and extra lengths come from the local header itself, as its extra field may differ
  // from the directory's. A header at 100 with an 8-byte name and no extra field puts the data at
  // 138.
  position_ = entry.localHeader + kLocalHeaderSize + field(26) + field(28);
  if (position_ > source.size() || entry.compressedSize > source.size() - position_)
    throw damaged("it runs past the pack");
  end_ = position_ + entry.compressedSize;
  // Negative window bits mean raw deflate, since zip data has no zlib header. This is the last
  // step that can throw, so a failed constructor, whose destructor never runs, leaves no inflate
  // state behind.
  if (entry.method == kDeflated && inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
    throw PackFailure("out of memory");
}

ZipMemberReader::~ZipMemberReader() {
  if (entry_.method == kDeflated) inflateEnd(&stream_);
}

void ZipMemberReader::readInput() {
  if (interrupted_ && interrupted_()) throw PackInterrupted();
  const auto wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(sizeof input_, end_ - position_));
  const std::size_t got = source_.readAt(position_, reinterpret_cast<char*>(input_), wanted);
  if (got == 0) throw damaged("its data ends too soon");
  position_ += got;
  stream_.next_in = input_;
  stream_.avail_in = static_cast<uInt>(got);
}

void ZipMemberReader::checkWhole() const {
  if (produced_ != entry_.size) throw damaged("its size is not the one its header gives");
  if (crc_ != entry_.crc) throw damaged("its CRC does not match");
}

std::size_t ZipMemberReader::read(char* into, std::size_t capacity) {
  if (ended_ || capacity == 0) return 0;
  std::size_t got = 0;
  if (entry_.method == kStored) {
    // Stored data ends on the call after its last byte, so an empty member is checked on its first
    // read.
    if (position_ == end_) {
      ended_ = true;
    } else {
      if (interrupted_ && interrupted_()) throw PackInterrupted();
      const auto wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(capacity, end_ - position_));
      got = source_.readAt(position_, into, wanted);
      if (got == 0) throw damaged("its data ends too soon");
      position_ += got;
    }
  } else {
    stream_.next_out = reinterpret_cast<Bytef*>(into);
    stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity, 1u << 30));
    const uInt room = stream_.avail_out;
    // Goes on until some output appears, because returning 0 would tell the caller that the member
    // has ended.
    while (stream_.avail_out == room) {
      if (stream_.avail_in == 0) {
        if (position_ == end_) throw damaged("its data ends too soon");
        readInput();
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      // Z_BUF_ERROR only means no progress was possible; the loop then supplies more input or
      // finds that there is none.
      if (status != Z_OK && status != Z_BUF_ERROR)
        throw damaged(stream_.msg != nullptr ? stream_.msg : "it does not inflate");
    }
    got = room - stream_.avail_out;
  }
  crc_ = static_cast<std::uint32_t>(
      crc32(crc_, reinterpret_cast<const Bytef*>(into), static_cast<uInt>(got)));
  produced_ += got;
  if (ended_) checkWhole();
  return got;
}

}  // namespace meriskad
