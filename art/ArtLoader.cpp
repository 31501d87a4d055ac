#include "art/ArtLoader.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "art/ArtFileReader.hpp"
#include "art/CaseInsensitivePath.hpp"

namespace meriskad {
namespace {

int openForReading(const std::string& path) {
  for (;;) {
    // O_NONBLOCK so that opening a named pipe nobody writes to cannot hang the viewer
    // (and shut out Ctrl+C); reads block again once it is open, a writerless pipe reads as empty.
    const int fileDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fileDescriptor >= 0) {
      const int flags = ::fcntl(fileDescriptor, F_GETFL);
      if (flags >= 0) ::fcntl(fileDescriptor, F_SETFL, flags & ~O_NONBLOCK);
      return fileDescriptor;
    }
    if (errno != EINTR) return fileDescriptor;
  }
}

constexpr std::size_t kMostTextBytes = kMaxRecords * kMaxRecordLength;

struct OpenedArt {
  ArtFileReader reader;
  std::size_t mostBytes;  // the most text the table can come to hold from this file
};

OpenedArt openArtFile(std::string_view name, const ArtFileReader::Interrupted& interrupted) {
  const std::string path(name);
  // A NUL would silently cut the name short at the system call.
  if (path.empty() || path.find('\0') != std::string::npos) throw LoadFailure{};
  int fileDescriptor = openForReading(path);
  if (fileDescriptor < 0 && errno == ENOENT) {
    if (const std::optional<std::string> match = resolveCaseInsensitive(path))
      fileDescriptor = openForReading(*match);
  }
  if (fileDescriptor < 0) throw LoadFailure{};
  // A regular file holds no more text than its size; a pipe or a device, up to the caps.
  std::size_t mostBytes = kMostTextBytes;
  struct stat status {};
  if (::fstat(fileDescriptor, &status) == 0 && S_ISREG(status.st_mode))
    mostBytes = std::min(mostBytes, static_cast<std::size_t>(status.st_size));
  return {ArtFileReader(fileDescriptor, interrupted), mostBytes};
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

}  // namespace

void loadArtFile(RecordTable& table, std::string_view name,
                 const ArtFileReader::Interrupted& interrupted) {
  try {
    OpenedArt art = openArtFile(name, interrupted);
    if (art.reader.atEndOfFile()) throw LoadFailure{};
    // Filled beside the table it replaces, which stays as it was should the load fail.
    RecordTable loaded = readAllRecords(art.reader, art.mostBytes);
    table.swap(loaded);
  } catch (const std::bad_alloc&) {
    throw LoadFailure{};
  }
}

RecordTable splitIntoRecords(std::string_view data) {
  ArtFileReader reader = ArtFileReader::overBytes(data);
  return readAllRecords(reader, std::min(data.size(), kMostTextBytes));
}

}  // namespace meriskad
