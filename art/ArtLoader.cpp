#include "art/ArtLoader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "art/ArtFileReader.hpp"
#include "art/CaseInsensitivePath.hpp"
#include "console/ExtendedColours.hpp"
#include "formats/FormatError.hpp"

namespace meriskad {
namespace {

UniqueFd openForReading(const std::string& path) {
  for (;;) {
    // O_NONBLOCK so that opening a named pipe nobody writes to cannot hang the viewer
    // (and shut out Ctrl+C); reads block again once it is open, a writerless pipe reads as empty.
    const int fileDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fileDescriptor >= 0) {
      const int flags = ::fcntl(fileDescriptor, F_GETFL);
      if (flags >= 0) ::fcntl(fileDescriptor, F_SETFL, flags & ~O_NONBLOCK);
      return UniqueFd(fileDescriptor);
    }
    if (errno != EINTR) return UniqueFd();
  }
}

constexpr std::size_t kMostTextBytes = kMaxRecords * kMaxRecordLength;

// After a failed read: returns when it is to be tried again (a signal cut it short and
// the load goes on), else throws the failure.
void throwUnlessRetried(const ArtFileReader::Interrupted& interrupted) {
  if (errno != EINTR) throw systemFailure(errno);
  if (interrupted && interrupted()) throw LoadFailure{kInterrupted};
}

// Nothing to replay: no byte at all, or none before the end-of-file mark or the record.
LoadFailure noArt(const ArtFileReader& reader, const ArtDetails& details) {
  const bool empty = details.fileSize == 0 && reader.bytesRead() == 0;
  return LoadFailure{empty ? "the file is empty" : "no art in the file"};
}

// The named file, open for reading, or LoadFailure.
UniqueFd openArtFile(std::string_view name) {
  const std::string path(name);
  // A NUL would silently cut the name short at the system call.
  if (path.empty()) throw LoadFailure{"no file name"};
  if (path.find('\0') != std::string::npos) throw LoadFailure{"a NUL byte in the name"};
  UniqueFd file = openForReading(path);
  int error = errno;
  if (!file && error == ENOENT) {
    if (const std::optional<std::string> match = resolveCaseInsensitive(path)) {
      file = openForReading(*match);
      error = errno;
    }
  }
  if (!file) throw systemFailure(error);
  return file;
}

// The last bytes of a regular file, where SAUCE lives; read with pread, so the reading
// position stays at the start for the art.
std::string readTail(int fileDescriptor, std::uint64_t fileSize,
                     const ArtFileReader::Interrupted& interrupted) {
  std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kSauceTailSize)),
                   '\0');
  const auto start = static_cast<off_t>(fileSize - tail.size());
  std::size_t held = 0;
  while (held < tail.size()) {
    const ssize_t got = ::pread(fileDescriptor, tail.data() + held, tail.size() - held,
                                start + static_cast<off_t>(held));
    if (got == 0) break;  // the file shrank since it was measured
    if (got < 0) {
      throwUnlessRetried(interrupted);
      continue;
    }
    held += static_cast<std::size_t>(got);
  }
  tail.resize(held);
  return tail;
}

// The first bytes of a regular file, where the image formats' headers are, read with pread
// so the reading position stays at the start.
std::string readHead(int fileDescriptor, const ArtFileReader::Interrupted& interrupted) {
  std::string head(16, '\0');
  for (;;) {
    const ssize_t got = ::pread(fileDescriptor, head.data(), head.size(), 0);
    if (got >= 0) {
      head.resize(static_cast<std::size_t>(got));
      return head;
    }
    throwUnlessRetried(interrupted);
  }
}

// Opens the file and learns what its end says; the reader stops before the SAUCE
// record. Pipes and devices cannot be read from the end: their art ends at byte 26.
ArtFileReader openArt(std::string_view name, const ArtFileReader::Interrupted& interrupted,
                      ArtDetails& details) {
  ArtFileReader reader(openArtFile(name), interrupted);
  details.fileName = std::string(name);
  struct stat status {};
  if (::fstat(reader.fileDescriptor(), &status) == 0 && S_ISREG(status.st_mode)) {
    details.fileSize = static_cast<std::uint64_t>(status.st_size);
    const SauceScan scan = findSauce(
        readTail(reader.fileDescriptor(), details.fileSize, interrupted), details.fileSize);
    details.sauce = scan.record;
    reader.limitTo(scan.artEnd);
  }
  return reader;
}

// Shared by the file and the in-memory path, so both split records the same way. The
// text goes into one block reserved up front for the most it can come to, so it is
// never copied: growing by doubling would copy it and hold it twice at once, and so
// would shrinking a block reserved for the caps to the text's size. Pages of the block
// that no text reaches cost nothing. (A file that grows while it loads outgrows its
// block, and is then copied as it grows.)
RecordTable readAllRecords(ArtFileReader& reader, std::size_t mostBytes) {
  RecordTable table;
  table.reserve(mostBytes);
  // The cap is checked before atEndOfFile, so once the table is full no further chunk is read.
  while (!table.full() && !reader.atEndOfFile())
    table.append(reader.readRecord());
  return table;
}

// The format the request, the record or the name gives; else what the header at the start
// of the bytes shows (`head`, the first bytes of a regular file or of data in memory;
// nothing for a pipe, whose bytes can be read only once); nothing when only the text can
// tell (UTF-8 or PCBoard, or ANSI).
std::optional<ArtFormat> formatBeforeReading(const LoadRequest& request, const ArtDetails& details,
                                             const std::optional<std::string>& head) {
  if (request.format) return request.format;
  FormatClues clues{{}, {}, details.fileName};
  if (details.sauce) {
    clues.sauceDataType = details.sauce->dataType;
    clues.sauceFileType = details.sauce->fileType;
  }
  if (const std::optional<ArtFormat> format = formatFromClues(clues)) return format;
  if (!head) return std::nullopt;
  const ArtFormat shown = formatFromContent(*head);
  if (isImageFormat(shown)) return shown;
  return std::nullopt;
}

// The picture is read straight into its cells where the file's size is known, and a file
// too large is refused from its size before a byte of it is read; a pipe's bytes are read
// whole first, as far as the bound.
void loadPicture(ArtFileReader& reader, ArtFormat format, const LoadRequest& request,
                 ArtDetails& details) {
  ImageSettings settings;
  settings.width = request.width;
  if (settings.width == 0 && details.sauce) settings.width = details.sauce->width().value_or(0);
  try {
    if (std::optional<ByteReader> bytes = reader.byteReader()) {
      if (bytes->left() > kMostImageBytes)
        throw LoadFailure{"larger than " + std::to_string(kMostImageBytes) + " bytes"};
      details.picture = std::make_shared<const TextImage>(readImage(format, *bytes, settings));
    } else {
      const std::string all = reader.readAllBytes(kMostImageBytes);
      details.picture = std::make_shared<const TextImage>(readImage(format, all, settings));
    }
  } catch (const FormatError& error) {
    throw LoadFailure{error.what()};
  }
  if (details.fileSize == 0) details.fileSize = reader.bytesRead();
}

// The load of a file or of data in memory once its details are known: the picture of an
// image format, or the records, translated for the stream formats other than ANSI.
// `mostBytes` is the most text the records can come to.
ArtDetails loadFrom(ArtFileReader& reader, ArtDetails details, RecordTable& table,
                    const LoadRequest& request, const std::optional<std::string>& head,
                    std::size_t mostBytes) {
  const std::optional<ArtFormat> format = formatBeforeReading(request, details, head);
  if (format && isImageFormat(*format)) {
    details.format = *format;
    loadPicture(reader, *format, request, details);
    RecordTable none;
    table.swap(none);
    return details;
  }
  // The table is filled beside the one it replaces, which stays as it was should the
  // load fail.
  RecordTable loaded;
  std::string avatarBytes;
  if (format == ArtFormat::avatar) {
    // Byte 26 is an ordinary argument inside an Avatar command (a repeat count, an
    // attribute): the Avatar reader finds the end of the file itself.
    avatarBytes = reader.readBytesUpTo(mostBytes);
    if (avatarBytes.empty() || avatarBytes.front() == '\x1a') throw noArt(reader, details);
    details.format = ArtFormat::avatar;
  } else {
    if (reader.atEndOfFile()) throw noArt(reader, details);
    loaded = readAllRecords(reader, mostBytes);
    details.format = format.value_or(formatFromContent(loaded.text()));
  }
  if (details.fileSize == 0) details.fileSize = reader.bytesRead();
  // Only the header at the start tells an image format, and that has been looked at.
  if (isImageFormat(details.format)) details.format = ArtFormat::ansi;
  if (details.format != ArtFormat::ansi) {
    const TranslatedStream translated = translateStream(
        details.format, avatarBytes.empty() ? loaded.text() : avatarBytes, kMostTextBytes);
    details.unmappedCharacters = translated.unmappedCharacters;
    ArtFileReader overTranslation = ArtFileReader::overBytes(translated.bytes);
    loaded = readAllRecords(overTranslation, translated.bytes.size());
  }
  details.lineEnds = lineEndsOf(loaded.text());
  ArtColours colours = extendedColoursIn(loaded.text());
  details.extendedSgrs = colours.extendedSgrs;
  details.extendedColours = std::move(colours.colours);
  table.swap(loaded);
  return details;
}

}  // namespace

LineEnds lineEndsOf(std::string_view art) noexcept {
  const bool lineFeedOnly =
      art.find('\n') != std::string_view::npos && art.find('\r') == std::string_view::npos;
  return lineFeedOnly ? LineEnds::lineFeedOnly : LineEnds::dos;
}

ArtDetails loadArtFile(RecordTable& table, std::string_view name,
                       const ArtFileReader::Interrupted& interrupted, const LoadRequest& request) {
  try {
    ArtDetails details;
    ArtFileReader reader = openArt(name, interrupted, details);
    // A regular file holds no more text than its size; a pipe or a device, up to the caps.
    const std::size_t mostBytes =
        details.fileSize > 0
            ? static_cast<std::size_t>(std::min<std::uint64_t>(details.fileSize, kMostTextBytes))
            : kMostTextBytes;
    std::optional<std::string> head;
    if (details.fileSize > 0) head = readHead(reader.fileDescriptor(), interrupted);
    return loadFrom(reader, std::move(details), table, request, head, mostBytes);
  } catch (const std::bad_alloc&) {
    throw LoadFailure{kOutOfMemory};
  }
}

ArtDetails loadArtData(RecordTable& table, std::string_view name, std::string_view data,
                       const LoadRequest& request) {
  try {
    ArtDetails details;
    details.fileName = std::string(name);
    details.fileSize = data.size();
    const SauceScan scan = findSauce(data);
    details.sauce = scan.record;
    ArtFileReader reader = ArtFileReader::overBytes(data);
    reader.limitTo(scan.artEnd);
    return loadFrom(reader, std::move(details), table, request, std::string(data.substr(0, 16)),
                    std::min(data.size(), kMostTextBytes));
  } catch (const std::bad_alloc&) {
    throw LoadFailure{kOutOfMemory};
  }
}

ArtDetails loadArtStream(RecordTable& table, std::string_view name, StreamedArt art,
                         const LoadRequest& request) {
  try {
    ArtDetails details;
    details.fileName = std::string(name);
    details.fileSize = art.size;
    const SauceScan scan = findSauce(art.tail, art.size);
    details.sauce = scan.record;
    ArtFileReader reader = ArtFileReader::overSource(std::move(art.source));
    reader.limitTo(scan.artEnd);
    return loadFrom(reader, std::move(details), table, request, std::move(art.head),
                    static_cast<std::size_t>(std::min<std::uint64_t>(art.size, kMostTextBytes)));
  } catch (const std::bad_alloc&) {
    throw LoadFailure{kOutOfMemory};
  }
}

ArtDetails inspectArtFile(std::string_view name, const ArtFileReader::Interrupted& interrupted) {
  try {
    ArtDetails details;
    ArtFileReader reader = openArt(name, interrupted, details);
    // The same records a load would keep, looked at and let go one by one.
    bool lineFeed = false, carriageReturn = false;
    for (std::size_t n = 0; n < kMaxRecords && !reader.atEndOfFile(); ++n) {
      const std::string_view record = reader.readRecord();
      lineFeed = lineFeed || record.find('\n') != std::string_view::npos;
      carriageReturn = carriageReturn || record.find('\r') != std::string_view::npos;
    }
    if (details.fileSize == 0) details.fileSize = reader.bytesRead();
    details.lineEnds = lineFeed && !carriageReturn ? LineEnds::lineFeedOnly : LineEnds::dos;
    return details;
  } catch (const std::bad_alloc&) {
    throw LoadFailure{kOutOfMemory};
  }
}

RecordTable splitIntoRecords(std::string_view data) {
  ArtFileReader reader = ArtFileReader::overBytes(data);
  reader.limitTo(findSauce(data).artEnd);
  return readAllRecords(reader, std::min(data.size(), kMostTextBytes));
}

}  // namespace meriskad
