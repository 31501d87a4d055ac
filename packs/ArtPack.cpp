#include "packs/ArtPack.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <memory>
#include <utility>

namespace meriskad {

namespace {

// Entries of any kind looked at while listing, folders included: past this the pack is
// taken to end, however many headers follow.
constexpr std::size_t kMaxEntries = 4 * ArtPack::kMaxMembers;
constexpr std::size_t kReadBlock = 64 * 1024;

struct ArchiveFree {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

// Every kind of pack of the scene, each told by its content; the filters are the ones
// libarchive decompresses itself, so no outside program is ever started.
void supportPackKinds(archive* handle) {
  archive_read_support_filter_gzip(handle);
  archive_read_support_filter_bzip2(handle);
  archive_read_support_filter_xz(handle);
  archive_read_support_format_zip(handle);
  archive_read_support_format_lha(handle);
  archive_read_support_format_rar(handle);
  archive_read_support_format_rar5(handle);
  archive_read_support_format_7zip(handle);
  archive_read_support_format_tar(handle);
}

std::string failureText(archive* handle, std::string_view what) {
  const char* detail = archive_error_string(handle);
  return std::string(what) + (detail != nullptr ? std::string(": ") + detail : std::string());
}

bool headerRead(int status) {
  return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

std::string nameOf(archive_entry* entry) {
  if (const char* raw = archive_entry_pathname(entry)) return raw;
  if (const char* utf8 = archive_entry_pathname_utf8(entry)) return utf8;
  return "?";
}

}  // namespace

ArtPack ArtPack::inFile(std::string path) {
  ArtPack pack;
  pack.path_ = std::move(path);
  return pack;
}

ArtPack ArtPack::inMemory(std::string_view bytes) {
  ArtPack pack;
  pack.bytes_ = bytes;
  return pack;
}

namespace {

Archive openArchive(const std::optional<std::string>& path, std::string_view bytes) {
  Archive handle(archive_read_new());
  if (!handle) throw PackFailure("out of memory");
  supportPackKinds(handle.get());
  const int status = path ? archive_read_open_filename(handle.get(), path->c_str(), kReadBlock)
                          : archive_read_open_memory(handle.get(), bytes.data(), bytes.size());
  if (status != ARCHIVE_OK) throw PackFailure(failureText(handle.get(), "cannot open the pack"));
  return handle;
}

}  // namespace

bool ArtPack::isPack() const {
  try {
    const Archive handle = openArchive(path_, bytes_);
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(handle.get(), &entry);
    // An archive of no entries at all counts as none: 1024 NUL bytes are an empty tar,
    // and a file of NULs is art as well as anything.
    return headerRead(status);
  } catch (const PackFailure&) {
    return false;
  }
}

std::vector<PackMember> ArtPack::members() const {
  const Archive handle = openArchive(path_, bytes_);
  std::vector<PackMember> members;
  archive_entry* entry = nullptr;
  for (std::size_t index = 0; index < kMaxEntries && members.size() < kMaxMembers; ++index) {
    const int status = archive_read_next_header(handle.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (!headerRead(status)) {
      // Damage after the first members ends the list there; before them, the pack is unreadable.
      if (index == 0) throw PackFailure(failureText(handle.get(), "cannot read the pack"));
      break;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const std::int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    members.push_back({index, nameOf(entry), size});
  }
  return members;
}

std::string ArtPack::read(const PackMember& member, std::size_t maxBytes) const {
  const Archive handle = openArchive(path_, bytes_);
  archive_entry* entry = nullptr;
  for (std::size_t index = 0; index <= member.index; ++index) {
    if (!headerRead(archive_read_next_header(handle.get(), &entry)))
      throw PackFailure(failureText(handle.get(), "the member is gone"));
  }
  if (archive_entry_is_encrypted(entry) != 0) throw PackFailure("the member is encrypted");
  std::string data;
  std::array<char, kReadBlock> block{};
  while (data.size() < maxBytes) {
    const std::size_t wanted = std::min(block.size(), maxBytes - data.size());
    const la_ssize_t got = archive_read_data(handle.get(), block.data(), wanted);
    if (got < 0) throw PackFailure(failureText(handle.get(), "the member is damaged"));
    if (got == 0) break;
    data.append(block.data(), static_cast<std::size_t>(got));
  }
  return data;
}

}  // namespace meriskad
