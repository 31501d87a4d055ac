// The loader, bytes to records: the caps hold, the records put back together are
// the data up to the first byte 26 and before a SAUCE record, and a file read in pieces
// of any size gives the same records as the same bytes in memory.

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "art/ArtFileReader.hpp"
#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "art/Sauce.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace meriskad::fuzz {
namespace {

// Larger inputs only slow the fuzzer down; the record rules repeat every 255 bytes.
constexpr std::size_t kLongestInput = 1 << 20;
// A SOCK_SEQPACKET read returns one message, never more, so the message sizes
// decide exactly where each read of the file ends.
constexpr std::size_t kLongestMessage = 4096;

// Where the art ends: before a SAUCE record and its comments, as a regular file's end says.
std::uint64_t artEndOf(std::string_view data) {
  return findSauce(data).artEnd;
}

void checkRecords(const RecordTable& table, std::string_view data) {
  std::string_view expected = data.substr(0, static_cast<std::size_t>(artEndOf(data)));
  expected = expected.substr(0, expected.find('\x1a'));
  check(table.count() <= kMaxRecords, "more records than the table holds");
  std::size_t total = 0;
  for (std::size_t n = 1; n <= table.count(); ++n) {
    const std::string_view record = table.record(n);
    check(record.size() <= kMaxRecordLength, "record longer than the cap");
    check(!record.empty(), "empty record");
    const std::size_t lineFeed = record.find('\n');
    check(lineFeed == std::string_view::npos || lineFeed + 1 == record.size(),
          "line feed inside a record");
    // A record short of the cap ends with its line feed, unless the data ends there.
    check(record.size() == kMaxRecordLength || lineFeed != std::string_view::npos ||
              n == table.count(),
          "record cut short before its line end");
    total += record.size();
  }
  check(table.text().size() == total, "text and records disagree");
  check(expected.substr(0, total) == table.text(), "records are not the data in order");
  check(table.full() || total == expected.size(), "data lost before the table was full");
}

// The same data through a descriptor, arriving in messages of pseudo-random sizes.
RecordTable readThroughSocket(std::string_view data) {
  int ends[2];
  check(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) == 0, "socketpair failed");
  SplitMix sizes(data);
  std::thread writer([&] {
    std::string_view rest = data;
    while (!rest.empty()) {
      const std::size_t size = std::min(rest.size(), 1 + sizes.below(kLongestMessage));
      // The reader may stop early (the table is full): a failed write just ends this.
      if (::send(ends[1], rest.data(), size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) break;
      rest.remove_prefix(size);
    }
    ::close(ends[1]);
  });
  RecordTable table;
  {
    ArtFileReader reader{UniqueFd(ends[0])};
    reader.limitTo(artEndOf(data));
    while (!table.full() && !reader.atEndOfFile())
      table.append(reader.readRecord());
  }  // closes ends[0], which unblocks a writer still going
  writer.join();
  return table;
}

}  // namespace

void loaderOneInput(std::string_view data) {
  data = data.substr(0, kLongestInput);
  const RecordTable inMemory = splitIntoRecords(data);
  checkRecords(inMemory, data);
  const RecordTable fromFile = readThroughSocket(data);
  check(fromFile.count() == inMemory.count(), "file and memory give different counts");
  for (std::size_t n = 1; n <= inMemory.count(); ++n)
    check(fromFile.record(n) == inMemory.record(n), "file and memory give different records");
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::loaderOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
