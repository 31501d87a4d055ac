#include "graphics/KittyGraphics.hpp"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/Base64.hpp"

namespace meriskad {
namespace {

// Base64 characters a chunk carries at most.
constexpr std::size_t kChunk = 4096;

// A zlib stream kept for the thread's next image: setting one up clears tables far larger
// than a cell's patch.
class Deflater {
 public:
  Deflater(int level, int memoryLevel) {
    if (deflateInit2(&stream_, level, Z_DEFLATED, 15, memoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("zlib could not start");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::vector<std::uint8_t> compress(std::string_view bytes) {
    std::vector<std::uint8_t> packed(deflateBound(&stream_, static_cast<uLong>(bytes.size())));
    // zlib only reads its input, though its interface predates const.
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    stream_.next_out = packed.data();
    stream_.avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(&stream_, Z_FINISH);
    packed.resize(packed.size() - stream_.avail_out);
    deflateReset(&stream_);
    if (done != Z_STREAM_END) throw std::runtime_error("zlib could not compress an image");
    return packed;
  }

 private:
  z_stream stream_{};
};

// Patches of a few cells, the most of what a replay sends, take zlib level 6: its lazy
// matching finds a glyph's repeated rows, 8% fewer bytes on the wire than level 3 over the
// corpus for a quarter more CPU time (level 9 saves 0.4% more for another sixth). Larger
// pictures (the whole console, the rows a scroll uncovers) keep level 3, which takes half
// the time of level 6 on them (bench/picture_wire). A patch's small hash table costs
// nothing in bytes and is quick to clear.
constexpr std::size_t kMostPatchPixels = 64 * 16;

// The RGB bytes of patches sent lately, with their base64: four in ten of a replay's
// patches are ones it sent before (a glyph typed again in the same colours where no copy
// of it is shown), and zlib, reset before each, packs the same bytes the same way. Cleared
// when its keys pass a megabyte.
class RecentPatches {
 public:
  const std::string* find(const std::string& rgb) const {
    const auto found = packed_.find(rgb);
    return found == packed_.end() ? nullptr : &found->second;
  }
  void keep(std::string rgb, std::string packed) {
    if (keyBytes_ + rgb.size() > kMostKeyBytes) {
      packed_.clear();
      keyBytes_ = 0;
    }
    keyBytes_ += rgb.size();
    packed_.emplace(std::move(rgb), std::move(packed));
  }

 private:
  static constexpr std::size_t kMostKeyBytes = 1 << 20;
  std::unordered_map<std::string, std::string> packed_;
  std::size_t keyBytes_ = 0;
};

// Colours as the words whose first three bytes in memory are their red, green and blue.
std::array<std::uint32_t, 256> wordsFor(const ColourTable& colours) {
  std::array<std::uint32_t, 256> words{};
  for (std::size_t number = 0; number < words.size(); ++number) {
    const Rgb colour = colours.rgb(static_cast<int>(number));
    const std::array<std::uint8_t, 4> bytes{colour.r, colour.g, colour.b, 0};
    std::memcpy(&words[number], bytes.data(), 4);
  }
  return words;
}

// The image's pixels as 24-bit colour, compressed and in base64.
std::string packedRgb(const IndexedImage& image, const ColourTable& colours) {
  // Each colour's three bytes as a word, kept while the colours stay: a pixel is one store
  // of four bytes, the fourth overwritten by the next pixel's.
  thread_local ColourTable wordsOf;
  thread_local std::array<std::uint32_t, 256> words = wordsFor(wordsOf);
  if (!(colours == wordsOf)) {
    wordsOf = colours;
    words = wordsFor(colours);
  }
  std::string rgb(image.pixels.size() * 3 + 1, '\0');
  char* out = rgb.data();
  for (const std::uint8_t pixel : image.pixels) {
    std::memcpy(out, &words[pixel], 4);
    out += 3;
  }
  rgb.pop_back();
  thread_local Deflater patches(6, 2), pictures(3, 8);
  if (image.pixels.size() > kMostPatchPixels) return base64(pictures.compress(rgb));
  thread_local RecentPatches recent;
  if (const std::string* known = recent.find(rgb)) return *known;
  std::string packed = base64(patches.compress(rgb));
  recent.keep(std::move(rgb), packed);
  return packed;
}

// `keys` and the image's data, cut into chunks; the later chunks say `more` of themselves
// as kitty needs to tell which command they go on with.
std::string withChunks(std::string keys, const std::string& data, std::string_view more) {
  std::string out = "\x1b_G" + std::move(keys);
  for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    const bool last = at + kChunk >= data.size();
    if (at > 0) out.append("\x1b_G").append(more);
    if (at == 0 && !last)
      out += ",m=1";
    else if (at > 0)
      out += last ? "m=0" : "m=1";
    out += ';';
    out.append(data, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

std::string number(std::string_view key, int value) {
  if (value == 0) return {};
  // Appended piece by piece: GCC 12 at -O3 warns of an impossible overflow in the chain
  // of operator+ this once was.
  std::string out(",");
  out.append(key).append("=").append(std::to_string(value));
  return out;
}

}  // namespace

std::string kittyShowImage(const IndexedImage& image, const ColourTable& colours,
                           const KittyPlacement& placement) {
  std::string keys = "a=T,f=24,o=z,q=2,C=1,s=" + std::to_string(image.width) +
                     ",v=" + std::to_string(image.height) +
                     ",i=" + std::to_string(placement.imageId);
  keys += number("X", placement.xOffset) + number("Y", placement.yOffset) +
          number("z", placement.zIndex);
  return withChunks(std::move(keys), packedRgb(image, colours), "");
}

std::string kittyEditImage(unsigned imageId, int x, int y, const IndexedImage& pixels,
                           const ColourTable& colours) {
  std::string keys = "a=f,r=1,f=24,o=z,q=2,i=" + std::to_string(imageId) +
                     ",s=" + std::to_string(pixels.width) + ",v=" + std::to_string(pixels.height);
  keys += number("x", x) + number("y", y);
  // kitty 0.26 decides whether a frame is new from each chunk's own r=: without it, the
  // last chunk of an edit makes a frame that is never shown.
  return withChunks(std::move(keys), packedRgb(pixels, colours), "a=f,r=1,");
}

std::string kittyAddSpareFrame(unsigned imageId) {
  // One black pixel over a copy of frame 1: "AAAA" is its three bytes in base64.
  return "\x1b_Ga=f,c=1,f=24,q=2,s=1,v=1,i=" + std::to_string(imageId) + ";AAAA\x1b\\";
}

std::string kittyCopyPixels(const KittyCopy& copy) {
  // kitty reads the source's corner from X and Y, the destination's from x and y. It
  // blends only what has an alpha channel: these frames have none, so no C=1 is needed.
  return "\x1b_Ga=c,q=2,i=" + std::to_string(copy.imageId) +
         ",r=" + std::to_string(copy.fromFrame) + ",c=" + std::to_string(copy.toFrame) +
         number("X", copy.fromX) + number("Y", copy.fromY) + number("x", copy.toX) +
         number("y", copy.toY) + ",w=" + std::to_string(copy.width) +
         ",h=" + std::to_string(copy.height) + "\x1b\\";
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

bool kittyFramesReplyOk(std::string_view reply) {
  // kitty 0.26 answers "i=32,r=1;ENOENT:...": the keys it echoes may grow.
  const std::size_t at = reply.find("\x1b_Gi=32");
  if (at == std::string_view::npos) return false;
  const std::size_t keysEnd = reply.find(';', at);
  return keysEnd != std::string_view::npos && reply.find("\x1b\\", at) > keysEnd &&
         reply.substr(keysEnd + 1).starts_with("ENOENT");
}

}  // namespace meriskad
