#include "packs/ArtPack.hpp"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

#include "packs/ArchiveLibrary.hpp"
#include "packs/ArchiveSignature.hpp"
#include "packs/DecoderMemory.hpp"
#include "packs/PackSource.hpp"
#include "packs/ZipDirectory.hpp"
#include "packs/ZipMemberReader.hpp"

namespace meriskad {

namespace {

// Entries of any kind looked at while listing, folders included: past this the pack is
// taken to end, however many headers follow.
constexpr std::size_t kMaxEntries = 4 * ArtPack::kMaxMembers;
// Input handed to libarchive at a time: small, so that the Interrupted check runs often
// even while a stream of a high ratio is decompressed (8 KiB of xz make up to ~60 MB).
constexpr std::size_t kFeedChunk = 8 * 1024;
constexpr std::size_t kReadBlock = 64 * 1024;
// Packs that keep a reader open between reads, for the next member in order: beyond
// these, a read closes its reader, so a playlist of many packs holds few descriptors.
constexpr int kMaxKeptReaders = 8;
int keptReaders = 0;

struct ArchiveFree {
  void operator()(archive* handle) const { archiveLibrary().archive_read_free(handle); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

// libarchive turns the names it knows to be Unicode (7z, rar, a zip's flagged ones, pax)
// into the current locale's charset, and in the C locale a name beyond ASCII cannot be
// turned and comes out empty. UTF-8 for the calling thread while it works keeps them all.
class Utf8Names {
 public:
  Utf8Names() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (utf8 != locale_t{}) previous_ = uselocale(utf8);
  }
  ~Utf8Names() {
    if (previous_ != locale_t{}) uselocale(previous_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t previous_{};
};

std::string failureText(archive* handle, std::string_view what) {
  const char* detail = archiveLibrary().archive_error_string(handle);
  return std::string(what) + (detail != nullptr ? std::string(": ") + detail : std::string());
}

bool headerRead(int status) {
  return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

std::string mebibytes(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

void checkMemory(std::optional<std::uint64_t> need) {
  if (need && *need > kDecoderMemoryBudget)
    throw PackFailure("decoding it needs " + mebibytes(*need) + " of memory, more than the " +
                      mebibytes(kDecoderMemoryBudget) + " allowed");
}

// A zip member's local header at `at`: its method's needs, told from its stream's start.
void checkZipMember(const PackSource& source, std::uint64_t at) {
  const std::string header = source.readAt(at, 30);
  if (header.size() < 30 || header.compare(0, 4, "PK\x03\x04") != 0) return;
  const auto field = [&](std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(header[offset]) |
                                      static_cast<std::uint8_t>(header[offset + 1]) << 8);
  };
  const std::uint64_t data = at + 30 + field(26) + field(28);
  checkMemory(zipMethodMemory(field(8), source.readAt(data, kDecoderHeaderBytes)));
}

// A window [begin, end) of the source handed to libarchive a chunk at a time, with the
// Interrupted check before each chunk. Nothing may be thrown through libarchive: what the
// check throws waits in `pending` until the libarchive call returns.
struct Feed {
  const PackSource* source = nullptr;
  const ArtPack::Interrupted* interrupted = nullptr;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t position = 0;
  std::exception_ptr pending;
  std::array<char, kFeedChunk> chunk{};

  bool stopped() {
    if (interrupted == nullptr || !*interrupted) return false;
    try {
      if ((*interrupted)()) pending = std::make_exception_ptr(PackInterrupted());
    } catch (...) {
      pending = std::current_exception();
    }
    return pending != nullptr;
  }

  static la_ssize_t read(archive* handle, void* self, const void** buffer) {
    auto& feed = *static_cast<Feed*>(self);
    if (feed.stopped()) {
      archiveLibrary().archive_set_error(handle, -1, "interrupted");
      return ARCHIVE_FATAL;
    }
    try {
      const std::size_t wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(kFeedChunk, feed.end - feed.position));
      const std::size_t got = feed.source->readAt(feed.position, feed.chunk.data(), wanted);
      feed.position += got;
      *buffer = feed.chunk.data();
      return static_cast<la_ssize_t>(got);
    } catch (...) {
      feed.pending = std::current_exception();
      archiveLibrary().archive_set_error(handle, -1, "cannot read the pack");
      return ARCHIVE_FATAL;
    }
  }

  static la_int64_t skip(archive*, void* self, la_int64_t request) {
    auto& feed = *static_cast<Feed*>(self);
    if (request <= 0 || feed.stopped()) return 0;
    const std::uint64_t step =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(request), feed.end - feed.position);
    feed.position += step;
    return static_cast<la_int64_t>(step);
  }

  static la_int64_t seek(archive*, void* self, la_int64_t offset, int whence) {
    auto& feed = *static_cast<Feed*>(self);
    const auto length = static_cast<la_int64_t>(feed.end - feed.begin);
    const la_int64_t from = whence == SEEK_SET ? 0
                            : whence == SEEK_CUR
                                ? static_cast<la_int64_t>(feed.position - feed.begin)
                                : length;
    const la_int64_t target = std::clamp<la_int64_t>(from + offset, 0, length);
    feed.position = feed.begin + static_cast<std::uint64_t>(target);
    return target;
  }
};

// A libarchive reader over a window of the source.
struct Reader {
  std::unique_ptr<Feed> feed = std::make_unique<Feed>();
  Archive handle;
  std::optional<std::size_t> at;  // the entry whose header was read last
  bool filtered = false;          // one compressed stream: skipping means decompressing
  bool kept = false;              // counted among keptReaders

  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (kept) --keptReaders;
  }

  void rethrowPending() {
    if (feed->pending) std::rethrow_exception(std::exchange(feed->pending, nullptr));
  }

  // The next header; false at the end of the archive or where its headers break off.
  bool next(archive_entry*& entry, int& status) {
    drainData();
    status = archiveLibrary().archive_read_next_header(handle.get(), &entry);
    rethrowPending();
    at = at ? *at + 1 : 0;
    return headerRead(status);
  }

  // What is left of the current entry's data, read through here in a compressed stream,
  // so that skipping it runs the Interrupted check as often as reading it does.
  void drainData() {
    if (!at || !filtered) return;
    // Filled by each read before it is looked at: not cleared first.
    std::unique_ptr<char[]> scratch = std::make_unique_for_overwrite<char[]>(kReadBlock);
    for (;;) {
      const la_ssize_t got =
          archiveLibrary().archive_read_data(handle.get(), scratch.get(), kReadBlock);
      rethrowPending();
      if (got <= 0) return;
      if (feed->stopped()) rethrowPending();
    }
  }

  // Up to `capacity` more bytes of the current entry's data; 0 at its end.
  std::size_t read(char* into, std::size_t capacity) {
    const la_ssize_t got = archiveLibrary().archive_read_data(handle.get(), into, capacity);
    rethrowPending();
    if (got < 0) throw PackFailure(failureText(handle.get(), "the member is damaged"));
    if (got > 0 && feed->stopped()) rethrowPending();
    return static_cast<std::size_t>(got);
  }
};

// What a reader of a member's data gives, at most `maxBytes` of it, a block at a time.
template <typename MemberData>
void readEach(MemberData& reader, std::size_t maxBytes, const ArtPack::BlockSink& sink) {
  std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(kReadBlock);
  for (std::size_t given = 0; given < maxBytes;) {
    const std::size_t got = reader.read(block.get(), std::min(kReadBlock, maxBytes - given));
    if (got == 0) break;
    sink(std::string_view(block.get(), got));
    given += got;
  }
}

void supportPackKinds(archive* handle) {
  archiveLibrary().archive_read_support_filter_gzip(handle);
  archiveLibrary().archive_read_support_filter_bzip2(handle);
  archiveLibrary().archive_read_support_filter_xz(handle);
  archiveLibrary().archive_read_support_format_zip(handle);
  archiveLibrary().archive_read_support_format_lha(handle);
  archiveLibrary().archive_read_support_format_rar(handle);
  archiveLibrary().archive_read_support_format_rar5(handle);
  archiveLibrary().archive_read_support_format_7zip(handle);
  archiveLibrary().archive_read_support_format_tar(handle);
}

NameEncoding encodingOf(std::string_view name) {
  return isNonAsciiUtf8(name) ? NameEncoding::utf8 : NameEncoding::cp437;
}

std::string nameOf(archive_entry* entry) {
  if (const char* raw = archiveLibrary().archive_entry_pathname(entry)) return raw;
  if (const char* utf8 = archiveLibrary().archive_entry_pathname_utf8(entry)) return utf8;
  return "?";
}

}  // namespace

struct ArtPack::State {
  std::optional<std::string> path;
  std::string_view bytes;
  Interrupted interrupted;

  std::optional<PackSource> source;
  bool listed = false;
  bool firstHeaderRead = false;
  std::optional<std::string> failure;  // why the listing failed
  std::optional<ZipDirectory> zip;
  std::vector<PackMember> members;
  std::unique_ptr<Reader> cursor;  // the reader kept for the next member in order

  const PackSource& opened() {
    if (!source) source = path ? PackSource::file(*path) : PackSource::memory(bytes);
    return *source;
  }

  // A reader over [begin, end) of the source with the given kinds of pack.
  std::unique_ptr<Reader> openReader(std::uint64_t begin, std::uint64_t end, bool zipOnly) {
    auto reader = std::make_unique<Reader>();
    reader->handle.reset(archiveLibrary().archive_read_new());
    if (!reader->handle) throw PackFailure("out of memory");
    archive* handle = reader->handle.get();
    if (zipOnly) {
      archiveLibrary().archive_read_support_format_zip_streamable(handle);
    } else {
      supportPackKinds(handle);
    }
    Feed& feed = *reader->feed;
    feed.source = &opened();
    feed.interrupted = &interrupted;
    feed.begin = feed.position = begin;
    feed.end = end;
    archiveLibrary().archive_read_set_callback_data(handle, &feed);
    archiveLibrary().archive_read_set_read_callback(handle, &Feed::read);
    archiveLibrary().archive_read_set_skip_callback(handle, &Feed::skip);
    archiveLibrary().archive_read_set_seek_callback(handle, &Feed::seek);
    const int status = archiveLibrary().archive_read_open1(handle);
    reader->rethrowPending();
    if (status != ARCHIVE_OK) throw PackFailure(failureText(handle, "cannot open the pack"));
    reader->filtered = archiveLibrary().archive_filter_count(handle) > 1;
    return reader;
  }

  void list() {
    if (listed) return;
    const Utf8Names names;
    // What a listing cut short by a stop found is forgotten: the next one starts over.
    members.clear();
    firstHeaderRead = false;
    try {
      const PackSource& whole = opened();
      zip = readZipDirectory(whole, kMaxEntries);
      if (zip && !zip->entries.empty()) {
        listZip();
      } else {
        zip.reset();
        // Most files looked at are art, not packs: those are told without libarchive.
        if (!mayBeArchive(whole.readAt(0, kArchiveSignatureBytes)))
          throw PackFailure("not a pack of a kind read here");
        listOthers();
      }
    } catch (const PackInterrupted&) {
      throw;
    } catch (const ArchiveLibraryMissing&) {
      throw;
    } catch (const PackFailure& broken) {
      failure = broken.what();
    }
    listed = true;
  }

  void listZip() {
    firstHeaderRead = true;
    for (std::size_t index = 0; index < zip->entries.size() && members.size() < kMaxMembers;
         ++index) {
      ZipEntry& entry = zip->entries[index];
      if (!entry.regularFile) continue;
      // A name flagged as UTF-8 that is not holds DOS bytes all the same.
      const NameEncoding encoding =
          entry.utf8Name && isNonAsciiUtf8(entry.name) ? NameEncoding::utf8 : NameEncoding::cp437;
      members.push_back({index, std::move(entry.name), encoding,
                         static_cast<std::int64_t>(std::min<std::uint64_t>(entry.size, INT64_MAX)),
                         entry.localHeader});
    }
  }

  void listOthers() {
    checkMemory(xzStreamMemory(opened().readAt(0, kDecoderHeaderBytes)));
    const std::unique_ptr<Reader> reader = openReader(0, opened().size(), false);
    archive_entry* entry = nullptr;
    for (std::size_t index = 0; index < kMaxEntries && members.size() < kMaxMembers; ++index) {
      int status = ARCHIVE_OK;
      if (!reader->next(entry, status)) {
        // Damage after the first members ends the list there; before them, the pack is
        // unreadable.
        if (index == 0 && status != ARCHIVE_EOF)
          throw PackFailure(failureText(reader->handle.get(), "cannot read the pack"));
        break;
      }
      firstHeaderRead = true;
      if (archiveLibrary().archive_entry_filetype(entry) != AE_IFREG) continue;
      const std::int64_t size = archiveLibrary().archive_entry_size_is_set(entry)
                                    ? archiveLibrary().archive_entry_size(entry)
                                    : -1;
      std::string name = nameOf(entry);
      const NameEncoding encoding = encodingOf(name);
      members.push_back({index, std::move(name), encoding, size, 0});
    }
  }

  // A reader standing at the start of a zip member's data, found from its local header.
  std::unique_ptr<Reader> openZipMember(const PackMember& member) {
    checkZipMember(opened(), member.localHeader);
    std::unique_ptr<Reader> reader = openReader(member.localHeader, opened().size(), true);
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    if (!reader->next(entry, status))
      throw PackFailure(failureText(reader->handle.get(), "the member is gone"));
    if (archiveLibrary().archive_entry_is_encrypted(entry) != 0)
      throw PackFailure("the member is encrypted");
    return reader;
  }

  // The directory's entry of a zip's member: nothing for a member it does not hold.
  const ZipEntry* zipEntry(const PackMember& member) const {
    return member.index < zip->entries.size() ? &zip->entries[member.index] : nullptr;
  }

  // A stored or deflated member's reader, which needs no libarchive; nothing for others.
  std::unique_ptr<ZipMemberReader> ownZipReader(const PackMember& member) {
    const ZipEntry* entry = zipEntry(member);
    if (entry == nullptr || entry->localHeader != member.localHeader) return nullptr;
    if (entry->encrypted) throw PackFailure("the member is encrypted");
    if (!readsItself(*entry)) return nullptr;
    return std::make_unique<ZipMemberReader>(opened(), *entry, interrupted);
  }

  void readZip(const PackMember& member, std::size_t maxBytes, const BlockSink& sink) {
    if (const std::unique_ptr<ZipMemberReader> own = ownZipReader(member)) {
      readEach(*own, maxBytes, sink);
    } else {
      readEach(*openZipMember(member), maxBytes, sink);
    }
  }

  // Reads the headers on to the member's; PackFailure when it is gone or encrypted, or its
  // method would need more memory than the budget.
  void moveTo(Reader& reader, const PackMember& member) {
    archive_entry* entry = nullptr;
    while (!reader.at || *reader.at < member.index) {
      int status = ARCHIVE_OK;
      if (!reader.next(entry, status)) throw PackFailure("the member is gone");
    }
    if (entry == nullptr || *reader.at != member.index) throw PackFailure("the member is gone");
    if (archiveLibrary().archive_entry_is_encrypted(entry) != 0)
      throw PackFailure("the member is encrypted");
    // A zip read from its local headers, its directory being damaged.
    archive* handle = reader.handle.get();
    if ((archiveLibrary().archive_format(handle) & ARCHIVE_FORMAT_BASE_MASK) ==
        ARCHIVE_FORMAT_ZIP) {
      const la_int64_t header = archiveLibrary().archive_read_header_position(handle);
      checkZipMember(opened(), static_cast<std::uint64_t>(std::max<la_int64_t>(header, 0)));
    }
  }

  void readOther(const PackMember& member, std::size_t maxBytes, const BlockSink& sink) {
    if (!cursor || !cursor->at || *cursor->at >= member.index) {
      cursor.reset();
      cursor = openReader(0, opened().size(), false);
      if (keptReaders < kMaxKeptReaders) {
        cursor->kept = true;
        ++keptReaders;
      }
    }
    moveTo(*cursor, member);
    readEach(*cursor, maxBytes, sink);
    if (!cursor->kept) cursor.reset();
  }
};

ArtPack::ArtPack(std::unique_ptr<State> state) : state_(std::move(state)) {}
ArtPack::ArtPack(ArtPack&&) noexcept = default;
ArtPack& ArtPack::operator=(ArtPack&&) noexcept = default;
ArtPack::~ArtPack() = default;

ArtPack ArtPack::inFile(std::string path, Interrupted interrupted) {
  auto state = std::make_unique<State>();
  state->path = std::move(path);
  state->interrupted = std::move(interrupted);
  return ArtPack(std::move(state));
}

ArtPack ArtPack::inMemory(std::string_view bytes, Interrupted interrupted) {
  auto state = std::make_unique<State>();
  state->bytes = bytes;
  state->interrupted = std::move(interrupted);
  return ArtPack(std::move(state));
}

bool ArtPack::isPack() const {
  state_->list();
  // An archive of no entries at all counts as none: 1024 NUL bytes are an empty tar,
  // and a file of NULs is art as well as anything.
  return !state_->failure && state_->firstHeaderRead;
}

const std::vector<PackMember>& ArtPack::members() const {
  state_->list();
  if (state_->failure) throw PackFailure(*state_->failure);
  return state_->members;
}

std::string ArtPack::read(const PackMember& member, std::size_t maxBytes) const {
  std::string data;
  readEachBlock(member, maxBytes, [&data](std::string_view block) { data += block; });
  return data;
}

void ArtPack::readEachBlock(const PackMember& member, std::size_t maxBytes,
                            const BlockSink& sink) const {
  state_->list();
  if (state_->failure) throw PackFailure(*state_->failure);
  const Utf8Names names;
  try {
    if (state_->zip) {
      state_->readZip(member, maxBytes, sink);
    } else {
      state_->readOther(member, maxBytes, sink);
    }
  } catch (...) {
    // A reader left part way through a member, by damage, a stop or the sink, is not kept.
    state_->cursor.reset();
    throw;
  }
}

ArtPack::Blocks ArtPack::readInBlocks(const PackMember& member, std::size_t maxBytes) const {
  state_->list();
  if (state_->failure) throw PackFailure(*state_->failure);
  const auto upTo = [maxBytes](auto reader) -> Blocks {
    return [reader = std::move(reader), left = maxBytes](char* into, std::size_t capacity) mutable {
      const std::size_t got = left == 0 ? 0 : reader->read(into, std::min(capacity, left));
      left -= got;
      return got;
    };
  };
  if (!state_->zip) return {};
  const Utf8Names names;
  if (std::shared_ptr<ZipMemberReader> own = state_->ownZipReader(member))
    return upTo(std::move(own));
  return upTo(std::shared_ptr<Reader>(state_->openZipMember(member)));
}

}  // namespace meriskad
