/*
 * Builds PSF font files in memory, byte by byte, from the rows and characters of FixtureGlyph.
 * Both versions follow one path: a header, the bitmaps of the glyphs in order, and then an
 * optional table saying which characters each glyph draws. The table has no glyph numbers, so its
 * entries must come in the order of the bitmaps. cp437StripeFont feeds a computed pattern through
 * psf1Font, and gzipped can wrap any of the results.
 */
#include "tests/support/FontFixtures.hpp"

#include <zlib.h>

#include <stdexcept>

#include "console/Cp437.hpp"
#include "tests/support/Utf8.hpp"

namespace meriskad::testing {
namespace {

// Low byte first: 0x2588 becomes 88 25. The value must fit in 16 bits.
void put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A null glyph, or one with too few rows, is filled up with blank rows, so each glyph takes the
// same space. At width 12 a row takes 2 bytes and shifts left by 4: 0x801 becomes 0x8010, written
// 80 10.
void putBitmap(std::string& out, int width, int height, const FixtureGlyph* glyph) {
  const int rowBytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t row = glyph && y < static_cast<int>(glyph->rows.size())
                                  ? glyph->rows[static_cast<std::size_t>(y)]
                                  : 0;
    // Left-align the row's `width` pixels in its bytes, as PSF stores them.
    const std::uint64_t aligned = static_cast<std::uint64_t>(row) << (rowBytes * 8 - width);
    for (int b = rowBytes - 1; b >= 0; --b)
      out.push_back(static_cast<char>((aligned >> (8 * b)) & 0xFF));
  }
}

}  // namespace

std::string psf1Font(int height, const std::vector<FixtureGlyph>& glyphs, bool withTable) {
  // The format knows only these two counts. Glyphs past the 512th are left out.
  const int count = glyphs.size() > 256 ? 512 : 256;
  std::string out = "\x36\x04";
  // With 300 glyphs and a table, this byte is 0x03.
  out.push_back(static_cast<char>((count == 512 ? 0x01 : 0) | (withTable ? 0x02 : 0)));
  out.push_back(static_cast<char>(height));
  for (int i = 0; i < count; ++i)
    putBitmap(out, 8, height,
              i < static_cast<int>(glyphs.size()) ? &glyphs[static_cast<std::size_t>(i)] : nullptr);
  if (!withTable) return out;
  for (int i = 0; i < count; ++i) {
    if (i < static_cast<int>(glyphs.size())) {
      const FixtureGlyph& glyph = glyphs[static_cast<std::size_t>(i)];
      for (char32_t c : glyph.characters)
        put16(out, static_cast<unsigned>(c));
      // Sequences follow the single characters because whatever comes after 0xFFFE belongs to a
      // sequence, up to the next marker.
      for (const auto& sequence : glyph.sequences) {
        put16(out, 0xFFFE);
        for (char32_t c : sequence)
          put16(out, static_cast<unsigned>(c));
      }
    }
    // Blank filler glyphs need this end mark too, or the later entries would belong to the wrong
    // glyphs.
    put16(out, 0xFFFF);
  }
  return out;
}

std::string psf2Font(int width, int height, const std::vector<FixtureGlyph>& glyphs,
                     bool withTable) {
  std::string out = "\x72\xB5\x4A\x86";
  // Whole bytes per row times rows: 12 by 16 pixels gives 2 * 16 = 32.
  const auto glyphSize = static_cast<std::uint32_t>((width + 7) / 8 * height);
  put32(out, 0);
  // The header's own size: the magic and seven fields of 4 bytes each.
  put32(out, 32);
  put32(out, withTable ? 1 : 0);
  put32(out, static_cast<std::uint32_t>(glyphs.size()));
  put32(out, glyphSize);
  put32(out, static_cast<std::uint32_t>(height));
  put32(out, static_cast<std::uint32_t>(width));
  for (const FixtureGlyph& glyph : glyphs)
    putBitmap(out, width, height, &glyph);
  if (!withTable) return out;
  for (const FixtureGlyph& glyph : glyphs) {
    for (char32_t c : glyph.characters)
      appendUtf8(out, c);
    for (const auto& sequence : glyph.sequences) {
      // FE and FF never occur in UTF-8, so they can mark sequences and the end of an entry.
      out.push_back('\xFE');
      for (char32_t c : sequence)
        appendUtf8(out, c);
    }
    out.push_back('\xFF');
  }
  return out;
}

std::string gzipped(std::string_view bytes) {
  z_stream stream{};
  // 15 + 16: a gzip wrapper, as gzip(1) writes, rather than zlib's own.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // Room for the whole result, because deflate is called just once and must finish in that call.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // Freed before the check so that the throw leaks nothing; total_out remains readable in the
  // struct.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  return out;
}

// Glyph 0x41, row 2: 65 * 37 + 22 = 2427, and its low byte is 0x7B. As 37 is odd, two inked glyphs
// differ in every row.
std::uint32_t stripeRow(int glyph, int y) {
  if (glyph == 0x00 || glyph == 0x20 || glyph == 0xFF) return 0;
  // Every glyph differs from every other, and most rows hold ink at both edges or neither.
  return static_cast<std::uint32_t>((glyph * 37 + y * 11) & 0xFF);
}

std::string cp437StripeFont() {
  std::vector<FixtureGlyph> glyphs(256);
  for (int b = 0; b < 256; ++b) {
    auto& glyph = glyphs[static_cast<std::size_t>(b)];
    for (int y = 0; y < 16; ++y)
      glyph.rows.push_back(stripeRow(b, y));
    // NUL draws no character of its own: a real font names its blank glyph U+0020 once.
    if (b != 0x00) glyph.characters.push_back(kCp437ToUnicode[static_cast<std::size_t>(b)]);
  }
  return psf1Font(16, glyphs);
}

}  // namespace meriskad::testing
