#pragma once
// Artpacks made by the tests themselves, through libarchive's writer: the members'
// names and bytes in, the archive's bytes out.

#include <string>
#include <string_view>
#include <vector>

namespace meriskad::testing {

// zip64: a zip whose every header carries the zip64 extension, as packs over 4 GiB need.
enum class PackKind { zip, sevenZip, tarGz, tar, zip64 };

struct PackFile {
  std::string name;  // as the archive stores it: any bytes; ending in '/' makes a folder
  std::string bytes;
};

// The archive of `files`, in their order. Throws std::runtime_error when libarchive refuses.
std::string buildPack(PackKind kind, const std::vector<PackFile>& files);

const char* describe(PackKind kind);

}  // namespace meriskad::testing
