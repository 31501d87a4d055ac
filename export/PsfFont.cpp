#include "export/PsfFont.hpp"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace meriskad {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};

constexpr unsigned kPsf1Has512Glyphs = 0x01;
constexpr unsigned kPsf1HasTable = 0x02;
// Either this bit or the table bit means that a table follows the bitmaps.
constexpr unsigned kPsf1HasSequences = 0x04;
constexpr std::uint32_t kPsf2HasTable = 0x01;

constexpr std::uint16_t kPsf1StartSequences = 0xFFFE;
constexpr std::uint16_t kPsf1EndOfGlyph = 0xFFFF;
constexpr std::uint8_t kPsf2StartSequences = 0xFE;
constexpr std::uint8_t kPsf2EndOfGlyph = 0xFF;

// The largest glyph count a PSF 2 font may claim: far beyond Unicode's planes in use.
constexpr std::uint32_t kMaxGlyphs = 65536;
// A console font is a few kilobytes; this bounds what a gzip bomb can make us hold.
constexpr std::size_t kMaxFontBytes = 8 * 1024 * 1024;

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  // The size is compared first so that memcmp cannot read past a file shorter than the magic.
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// The caller must have checked that four bytes exist at `at`. The bytes 10 01 00 00 give 0x110,
// which is 272.
std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// One UTF-8 character from the front of `bytes`, which it consumes; nothing when malformed.
std::optional<char32_t> takeUtf8(std::span<const std::uint8_t>& bytes) {
  // Needs at least one byte, which parse makes sure of before calling.
  const std::uint8_t lead = bytes[0];
  std::size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    length = 1;
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (bytes[i] & 0x3Fu);
  }
  // Indexed by length: a character that fits a shorter form is refused. C1 81 decodes to 0x41,
  // below the 0x80 that two bytes must reach. Surrogates and values past 0x10FFFF are refused too.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  // The span moves only on success, so a malformed character leaves it where it was.
  bytes = bytes.subspan(length);
  return c;
}

}  // namespace

std::optional<int> PsfFont::glyphFor(char32_t character) const {
  const auto found = unicode_.find(character);
  if (found == unicode_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> PsfFont::ownGlyphFor(char32_t character) const {
  const auto found = own_.find(character);
  if (found == own_.end()) return std::nullopt;
  return found->second;
}

// Needs the width, height and glyph count set already. For version 1 this is the only check on the
// height, a raw byte that may be 0 or as much as 255.
void PsfFont::readBitmaps(std::span<const std::uint8_t> glyphData) {
  if (width_ < 1 || width_ > kMaxWidth || height_ < 1 || height_ > kMaxHeight)
    throw FontFailure("glyphs of " + std::to_string(width_) + "x" + std::to_string(height_) +
                      " pixels are not a text font");
  // Rows are padded to whole bytes, so a glyph 12 pixels wide takes (12 + 7) / 8 = 2 bytes a row.
  rowBytes_ = static_cast<std::size_t>((width_ + 7) / 8);
  glyphBytes_ = rowBytes_ * static_cast<std::size_t>(height_);
  const std::size_t size = glyphBytes_ * static_cast<std::size_t>(glyphCount_);
  // Only too little data is an error: what lies beyond the bitmaps may be the Unicode table.
  if (glyphData.size() < size) throw FontFailure("the glyphs are cut short");
  bitmaps_.assign(glyphData.begin(), glyphData.begin() + static_cast<std::ptrdiff_t>(size));
}

PsfFont PsfFont::parse(std::span<const std::uint8_t> bytes) {
  PsfFont font;
  std::span<const std::uint8_t> table;
  bool wideTable = false;  // version 1: 16-bit code points; version 2: UTF-8
  if (startsWith(bytes, kPsf1Magic)) {
    if (bytes.size() < 4) throw FontFailure("the header is cut short");
    const unsigned mode = bytes[2];
    font.width_ = 8;
    font.height_ = bytes[3];
    font.glyphCount_ = (mode & kPsf1Has512Glyphs) ? 512 : 256;
    font.readBitmaps(bytes.subspan(4));
    if (mode & (kPsf1HasTable | kPsf1HasSequences)) table = bytes.subspan(4 + font.bitmaps_.size());
    wideTable = true;
  } else if (startsWith(bytes, kPsf2Magic)) {
    if (bytes.size() < 32) throw FontFailure("the header is cut short");
    const std::uint32_t headerSize = littleEndian32(bytes, 8);
    const std::uint32_t flags = littleEndian32(bytes, 12);
    const std::uint32_t glyphCount = littleEndian32(bytes, 16);
    const std::uint32_t glyphSize = littleEndian32(bytes, 20);
    const std::uint32_t height = littleEndian32(bytes, 24);
    const std::uint32_t width = littleEndian32(bytes, 28);
    if (headerSize < 32 || headerSize > bytes.size()) throw FontFailure("the header is damaged");
    if (glyphCount == 0 || glyphCount > kMaxGlyphs)
      throw FontFailure("it claims " + std::to_string(glyphCount) + " glyphs");
    if (width > kMaxWidth || height > kMaxHeight)
      throw FontFailure("glyphs of " + std::to_string(width) + "x" + std::to_string(height) +
                        " pixels are not a text font");
    font.width_ = static_cast<int>(width);
    font.height_ = static_cast<int>(height);
    font.glyphCount_ = static_cast<int>(glyphCount);
    if (glyphSize != (width + 7) / 8 * height)
      throw FontFailure("its glyph size does not match its width and height");
    font.readBitmaps(bytes.subspan(headerSize));
    if (flags & kPsf2HasTable) table = bytes.subspan(headerSize + font.bitmaps_.size());
  } else {
    throw FontFailure("not a PSF font");
  }

  // Each glyph's entry lists the characters it draws, then sequences of combining
  // characters (which a cell of code page 437 never needs), then an end mark. A table
  // that stops early leaves the remaining glyphs unnamed.
  for (int glyph = 0; glyph < font.glyphCount_ && !table.empty(); ++glyph) {
    bool inSequences = false;
    bool first = true;
    for (;;) {
      char32_t character = 0;
      if (wideTable) {
        if (table.size() < 2) throw FontFailure("the Unicode table is cut short");
        const auto value = static_cast<std::uint16_t>(table[0] | table[1] << 8);
        table = table.subspan(2);
        if (value == kPsf1EndOfGlyph) break;
        if (value == kPsf1StartSequences) {
          inSequences = true;
          continue;
        }
        character = value;
      } else {
        if (table.empty()) throw FontFailure("the Unicode table is cut short");
        if (table[0] == kPsf2EndOfGlyph) {
          table = table.subspan(1);
          break;
        }
        if (table[0] == kPsf2StartSequences) {
          table = table.subspan(1);
          inSequences = true;
          continue;
        }
        const auto decoded = takeUtf8(table);
        if (!decoded) throw FontFailure("the Unicode table is damaged");
        character = *decoded;
      }
      // The first glyph to claim a character draws it, as the kernel's lookup does.
      if (!inSequences) font.unicode_.try_emplace(character, glyph);
      // A glyph's first character is the one it is drawn for; the rest it stands in for.
      if (!inSequences && first) font.own_.try_emplace(character, glyph);
      first = false;
    }
  }
  return font;
}

PsfFont readPsfFont(const std::filesystem::path& path) {
  // gzread passes a file that is not gzip through unchanged, so one path reads both.
  const std::unique_ptr<gzFile_s, decltype(&gzclose)> file(gzopen(path.c_str(), "rb"), &gzclose);
  // unique_ptr does not call gzclose on a null handle, so throwing here is fine.
  if (!file) throw FontFailure(path.string() + ": " + std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  for (;;) {
    const int got = gzread(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      int code = 0;
      const char* message = gzerror(file.get(), &code);
      throw FontFailure(path.string() + ": " +
                        (code == Z_ERRNO ? std::strerror(errno) : std::string(message)));
    }
    if (got == 0) {
      // A stream cut short ends like a whole one; only gzerror tells them apart.
      int code = 0;
      // Checked before parsing, so a truncated archive is reported as such and not as a damaged
      // font.
      const char* message = gzerror(file.get(), &code);
      if (code != Z_OK) throw FontFailure(path.string() + ": " + message);
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
    // Tested after each chunk, so the buffer passes the limit by at most one chunk before the read
    // is given up.
    if (bytes.size() > kMaxFontBytes)
      throw FontFailure(path.string() + ": too large to be a console font");
  }
  try {
    return PsfFont::parse(bytes);
  } catch (const FontFailure& failure) {
    // parse sees only bytes, so the file's name is added here.
    throw FontFailure(path.string() + ": " + failure.what());
  }
}

}  // namespace meriskad
