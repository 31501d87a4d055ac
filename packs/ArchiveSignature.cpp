#include "packs/ArchiveSignature.hpp"

#include <array>
#include <cstdint>

namespace meriskad {
namespace {

constexpr std::array<std::string_view, 8> kMagics = {
    std::string_view("\x1f\x8b", 2),  // gzip
    "BZh",                            // bzip2
    std::string_view("\xfd"
                     "7zXZ\0",
                     6),                        // xz
    "PK",                                       // zip, its local header or its end
    "Rar!\x1a\x07",                             // rar 4 and 5
    std::string_view("7z\xbc\xaf\x27\x1c", 6),  // 7z
    "MZ",                                       // a program, maybe self-extracting
    std::string_view("\x1f\x9d", 2),            // compress(1), which tar.Z uses
};

// lha: "-lh?-" or "-lz?-" after the header's size and checksum.
bool lhaMethod(std::string_view head) {
  return head.size() >= 7 && head[2] == '-' && head[3] == 'l' &&
         (head[4] == 'h' || head[4] == 'z') && head[6] == '-';
}

// A tar header: its checksum field holds the sum of its bytes, the field itself counted
// as blanks (as unsigned bytes, or as signed ones by old tars), whatever its magic says.
bool tarHeader(std::string_view head) {
  if (head.size() < kArchiveSignatureBytes) return false;
  std::int64_t unsignedSum = 0, signedSum = 0;
  for (std::size_t i = 0; i < kArchiveSignatureBytes; ++i) {
    const bool field = i >= 148 && i < 156;
    unsignedSum += field ? ' ' : static_cast<unsigned char>(head[i]);
    signedSum += field ? ' ' : static_cast<signed char>(head[i]);
  }
  std::int64_t stored = 0;
  bool digits = false;
  for (std::size_t i = 148; i < 156; ++i) {
    const char c = head[i];
    if (c >= '0' && c <= '7') {
      stored = stored * 8 + (c - '0');
      digits = true;
    } else if (c != ' ' && c != '\0') {
      return false;
    }
  }
  return digits && (stored == unsignedSum || stored == signedSum);
}

}  // namespace

bool mayBeArchive(std::string_view head) {
  for (const std::string_view magic : kMagics)
    if (head.starts_with(magic)) return true;
  if (head.size() >= 262 && head.substr(257, 5) == "ustar") return true;
  return lhaMethod(head) || tarHeader(head);
}

}  // namespace meriskad
