#include "art/ArtLoader.hpp"

#include <fcntl.h>

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "art/ArtFileReader.hpp"
#include "art/CaseInsensitivePath.hpp"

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

ArtFileReader openArtFile(std::string_view name, const ArtFileReader::Interrupted& interrupted) {
  const std::string path(name);
  // A NUL would silently cut the name short at the system call.
  if (path.empty() || path.find('\0') != std::string::npos) throw LoadFailure{};
  UniqueFd file = openForReading(path);
  if (!file && errno == ENOENT) {
    if (const std::optional<std::string> match = resolveCaseInsensitive(path))
      file = openForReading(*match);
  }
  if (!file) throw LoadFailure{};
  return ArtFileReader(std::move(file), interrupted);
}

// Shared by the file and the in-memory path, so both split records the same way.
RecordTable readAllRecords(ArtFileReader& reader) {
  RecordTable table;
  // Growing by doubling would copy the text and hold up to twice the caps at once; a
  // block reserved up front costs only the pages that get written.
  table.reserve(kMaxRecords * kMaxRecordLength);
  // The cap is checked before atEndOfFile, so once the table is full no further chunk is read.
  while (!table.full() && !reader.atEndOfFile())
    table.append(reader.readRecord());
  table.shrinkToFit();
  return table;
}

}  // namespace

void loadArtFile(RecordTable& table, std::string_view name,
                 const ArtFileReader::Interrupted& interrupted) {
  try {
    ArtFileReader reader = openArtFile(name, interrupted);
    if (reader.atEndOfFile()) throw LoadFailure{};
    RecordTable loaded = readAllRecords(reader);
    table.swap(loaded);
  } catch (const std::bad_alloc&) {
    throw LoadFailure{};
  }
}

RecordTable splitIntoRecords(std::string_view data) {
  ArtFileReader reader = ArtFileReader::overBytes(data);
  return readAllRecords(reader);
}

}  // namespace meriskad
