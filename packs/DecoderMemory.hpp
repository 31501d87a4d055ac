#pragma once
// What a decoder will allocate, told from the first bytes of its stream before it runs:
// the model of PPMd and the dictionary of LZMA and xz are chosen by whoever made the pack,
// up to gigabytes, and a pack is refused before decoding when they need more than
// kDecoderMemoryBudget.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace meriskad {

inline constexpr std::uint64_t kDecoderMemoryBudget = 64ull << 20;
// Enough of a stream's start to tell its needs: an xz stream header and its largest
// block header.
inline constexpr std::size_t kDecoderHeaderBytes = 12 + 1024;

// What decoding the zip method's stream needs, from the stream's first
// kDecoderHeaderBytes; nothing for methods of small fixed needs (stored, deflate, bzip2
// and the like). A header too short to tell counts as needing more than any budget.
[[nodiscard]] std::optional<std::uint64_t> zipMethodMemory(std::uint16_t method,
                                                           std::string_view streamStart);

// What an xz stream's first block needs, from its first kDecoderHeaderBytes;
// nothing when `bytes` is no xz stream.
[[nodiscard]] std::optional<std::uint64_t> xzStreamMemory(std::string_view bytes);

}  // namespace meriskad
