#include "graphics/KittyGraphics.hpp"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "graphics/Base64.hpp"

namespace meriskad {
namespace {

// Base64 characters a chunk carries at most.
constexpr std::size_t kChunk = 4096;

std::vector<std::uint8_t> compressedRgb(const IndexedImage& image, const ColourTable& colours) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const std::uint8_t pixel : image.pixels) {
    const Rgb colour = colours.rgb(pixel);
    rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
  }
  uLongf size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(size);
  // Level 3: over the corpus 40% fewer bytes than level 1 for the same CPU time; level 6
  // saves a fifth more but takes twice the time (bench/picture_wire).
  if (compress2(packed.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), 3) != Z_OK)
    throw std::runtime_error("zlib could not compress an image");
  packed.resize(size);
  return packed;
}

}  // namespace

std::string kittyShowImage(const IndexedImage& image, const ColourTable& colours,
                           const KittyPlacement& placement) {
  const std::string data = base64(compressedRgb(image, colours));
  std::string out = "\x1b_Ga=T,f=24,o=z,q=2,C=1,s=" + std::to_string(image.width) +
                    ",v=" + std::to_string(image.height) +
                    ",i=" + std::to_string(placement.imageId);
  if (placement.xOffset != 0) out += ",X=" + std::to_string(placement.xOffset);
  if (placement.yOffset != 0) out += ",Y=" + std::to_string(placement.yOffset);
  if (placement.zIndex != 0) out += ",z=" + std::to_string(placement.zIndex);
  for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    const bool more = at + kChunk < data.size();
    if (at > 0) out += "\x1b_G";
    out += more ? (at == 0 ? ",m=1;" : "m=1;") : (at == 0 ? ";" : "m=0;");
    out.append(data, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

std::string kittyDeleteImage(unsigned imageId) {
  return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(imageId) + "\x1b\\";
}

std::string kittyDeleteAll() {
  return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

bool kittyQueryReplyOk(std::string_view reply) {
  const std::size_t at = reply.find("\x1b_Gi=31;");
  return at != std::string_view::npos && reply.substr(at + 8, 2) == "OK";
}

}  // namespace meriskad
