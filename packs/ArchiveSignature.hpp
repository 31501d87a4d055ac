#pragma once
// Whether a file's first bytes could start an archive of a kind libarchive reads here
// (gzip, bzip2 and xz streams, zip, lha, rar, 7z, tar, and self-extracting programs that
// hold one): a file that cannot is no pack, found without loading libarchive at all. It
// errs towards "could": libarchive has the last word.

#include <cstddef>
#include <string_view>

namespace meriskad {

// The most bytes of the start that mayBeArchive looks at: a tar header's.
inline constexpr std::size_t kArchiveSignatureBytes = 512;

[[nodiscard]] bool mayBeArchive(std::string_view head);

}  // namespace meriskad
