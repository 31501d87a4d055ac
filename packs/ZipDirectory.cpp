#include "packs/ZipDirectory.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace meriskad {

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntryHeaderSize = 46;
constexpr std::size_t kMaxComment = 0xFFFF;
constexpr std::uint32_t kAllOnes32 = 0xFFFFFFFF;

std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

struct EndRecord {
  std::uint64_t entries = 0;
  std::uint64_t directorySize = 0;
  std::uint64_t directoryOffset = 0;  // as declared, before any data in front is counted
  std::uint64_t at = 0;               // where the record (or the zip64 one) starts
};

// The last end-of-directory record whose comment runs to the end of the source, or failing
// that the last one at all; with its zip64 record when the small one says so.
std::optional<EndRecord> findEndRecord(const PackSource& source) {
  if (source.size() < kEndRecordSize) return std::nullopt;
  const std::uint64_t tailStart = source.size() > kEndRecordSize + kMaxComment
                                      ? source.size() - kEndRecordSize - kMaxComment
                                      : 0;
  const std::string tail =
      source.readAt(tailStart, static_cast<std::size_t>(source.size() - tailStart));
  std::optional<std::size_t> found;
  // Back from the last place a record fits, from one 'P' to the one before: memrchr skips
  // the bytes between, and every regular file named is asked whether it is a zip.
  for (std::size_t end = tail.size() - kEndRecordSize + 1; end > 0;) {
    const void* p = memrchr(tail.data(), 'P', end);
    if (p == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(p) - tail.data());
    end = at;
    if (tail.compare(at, 4, "PK\x05\x06") != 0) continue;
    const bool fits = at + kEndRecordSize + little(tail, at + 20, 2) == tail.size();
    if (!found) found = at;
    if (fits) {
      found = at;
      break;
    }
  }
  if (!found) return std::nullopt;
  const std::size_t at = *found;
  EndRecord record{little(tail, at + 10, 2), little(tail, at + 12, 4), little(tail, at + 16, 4),
                   tailStart + at};
  const bool zip64 = record.entries == 0xFFFF || record.directorySize == kAllOnes32 ||
                     record.directoryOffset == kAllOnes32;
  if (!zip64 || record.at < kZip64LocatorSize) return record;
  const std::string locator = source.readAt(record.at - kZip64LocatorSize, kZip64LocatorSize);
  if (locator.size() < kZip64LocatorSize || locator.compare(0, 4, "PK\x06\x07") != 0) return record;
  // Data in front shifts the zip64 record's declared offset as it shifts everything: look
  // where the record must lie, just before its locator.
  const std::uint64_t expected = record.at - kZip64LocatorSize - kZip64EndSize;
  if (record.at < kZip64LocatorSize + kZip64EndSize) return std::nullopt;
  const std::string end64 = source.readAt(expected, kZip64EndSize);
  if (end64.size() < kZip64EndSize || end64.compare(0, 4, "PK\x06\x06") != 0) return std::nullopt;
  return EndRecord{little(end64, 32, 8), little(end64, 40, 8), little(end64, 48, 8), expected};
}

// The name an Info-ZIP Unicode path field (0x7075) gives, when it is for this stored name.
std::optional<std::string> unicodePath(std::string_view field, std::string_view stored) {
  if (field.size() < 5 || field[0] != 1) return std::nullopt;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(stored.data()), static_cast<uInt>(stored.size())));
  if (little(field, 1, 4) != crc) return std::nullopt;
  return std::string(field.substr(5));
}

// Reads the zip64 field's values for those of size, compressed size and offset that the
// small header gave as all ones.
void applyZip64(std::string_view field, std::uint64_t& size, std::uint64_t& compressed,
                std::uint64_t& offset) {
  std::size_t at = 0;
  for (std::uint64_t* value : {&size, &compressed, &offset}) {
    if (*value != kAllOnes32) continue;
    if (at + 8 > field.size()) return;
    *value = little(field, at, 8);
    at += 8;
  }
}

bool isRegularFile(std::string_view name, std::uint64_t madeBy, std::uint64_t attributes) {
  if (name.empty() || name.back() == '/' || name.back() == '\\') return false;
  constexpr std::uint64_t kDosFolder = 0x10;
  if ((attributes & kDosFolder) != 0) return false;
  constexpr std::uint64_t kUnix = 3;
  if ((madeBy >> 8) == kUnix) {
    const std::uint64_t type = (attributes >> 16) & 0170000;
    return type == 0 || type == 0100000;
  }
  return true;
}

}  // namespace

std::optional<ZipDirectory> readZipDirectory(const PackSource& source, std::size_t maxEntries) {
  const std::optional<EndRecord> end = findEndRecord(source);
  if (!end || end->directorySize > end->at) return std::nullopt;
  // Data in front of the zip (a self-extractor) moves every offset by the same amount.
  const std::uint64_t directoryStart = end->at - end->directorySize;
  if (directoryStart < end->directoryOffset) return std::nullopt;
  const std::uint64_t shift = directoryStart - end->directoryOffset;
  const std::string directory =
      source.readAt(directoryStart, static_cast<std::size_t>(end->directorySize));
  if (directory.size() != end->directorySize) return std::nullopt;

  ZipDirectory result;
  std::size_t at = 0;
  while (at + kEntryHeaderSize <= directory.size() && result.entries.size() < maxEntries) {
    if (directory.compare(at, 4, "PK\x01\x02") != 0) return std::nullopt;
    const std::uint64_t madeBy = little(directory, at + 4, 2);
    const std::uint64_t flags = little(directory, at + 8, 2);
    const std::size_t nameLength = little(directory, at + 28, 2);
    const std::size_t extraLength = little(directory, at + 30, 2);
    const std::size_t commentLength = little(directory, at + 32, 2);
    const std::size_t next = at + kEntryHeaderSize + nameLength + extraLength + commentLength;
    if (next > directory.size()) return std::nullopt;
    ZipEntry entry;
    entry.name = directory.substr(at + kEntryHeaderSize, nameLength);
    entry.utf8Name = (flags & 0x800) != 0;
    entry.method = static_cast<std::uint16_t>(little(directory, at + 10, 2));
    std::uint64_t compressed = little(directory, at + 20, 4);
    entry.size = little(directory, at + 24, 4);
    std::uint64_t offset = little(directory, at + 42, 4);
    const std::string_view extra =
        std::string_view(directory).substr(at + kEntryHeaderSize + nameLength, extraLength);
    for (std::size_t field = 0; field + 4 <= extra.size();) {
      const std::uint64_t id = little(extra, field, 2);
      const std::size_t length =
          std::min<std::size_t>(little(extra, field + 2, 2), extra.size() - field - 4);
      const std::string_view data = extra.substr(field + 4, length);
      if (id == 0x0001) applyZip64(data, entry.size, compressed, offset);
      if (id == 0x7075 && !entry.utf8Name) {
        if (std::optional<std::string> name = unicodePath(data, entry.name)) {
          entry.name = std::move(*name);
          entry.utf8Name = true;
        }
      }
      field += 4 + length;
    }
    entry.encrypted = (flags & 0x1) != 0;
    entry.crc = static_cast<std::uint32_t>(little(directory, at + 16, 4));
    entry.compressedSize = compressed;
    entry.regularFile = isRegularFile(entry.name, madeBy, little(directory, at + 38, 4));
    entry.localHeader = offset + shift;
    if (entry.localHeader >= directoryStart) return std::nullopt;
    result.entries.push_back(std::move(entry));
    at = next;
  }
  if (result.entries.empty() && end->entries != 0) return std::nullopt;
  return result;
}

}  // namespace meriskad
