#pragma once
// Base64 (RFC 4648, with padding), which the kitty graphics protocol carries its data in.

#include <cstdint>
#include <span>
#include <string>

namespace meriskad {

[[nodiscard]] std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace meriskad
