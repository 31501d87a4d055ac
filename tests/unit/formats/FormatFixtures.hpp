#pragma once
// A tiny generator of art files in the image formats, so the tests state a picture as
// cells and get the bytes of each format from it, never a hex dump typed by hand.

#include <cstdint>
#include <string>
#include <vector>

#include "console/Cp437.hpp"
#include "formats/TextImage.hpp"

namespace meriskad::fixtures {

// One cell as a file stores it.
struct RawCell {
  std::uint8_t glyph;
  std::uint8_t attribute;
  friend bool operator==(const RawCell&, const RawCell&) = default;
};

// A picture of `width` columns, row by row.
struct RawPicture {
  int width = 0;
  std::vector<RawCell> cells;
  int height() const { return static_cast<int>(cells.size()) / width; }
};

inline void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32BigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

inline std::string binBytes(const RawPicture& picture) {
  std::string out;
  for (const RawCell& cell : picture.cells) {
    out += static_cast<char>(cell.glyph);
    out += static_cast<char>(cell.attribute);
  }
  return out;
}

// 16 palette entries as 6-bit VGA DAC values.
inline std::string sixBitPalette(const std::vector<Rgb>& colours) {
  std::string out;
  for (const Rgb& c : colours) {
    out += static_cast<char>(c.r >> 2);
    out += static_cast<char>(c.g >> 2);
    out += static_cast<char>(c.b >> 2);
  }
  return out;
}

// A font whose glyph n is n in every row: enough to tell what was kept.
inline std::string numberedFont(int height, int glyphs) {
  std::string font;
  for (int g = 0; g < glyphs; ++g)
    font.append(static_cast<std::size_t>(height), static_cast<char>(g));
  return font;
}

struct XBinOptions {
  std::vector<Rgb> palette;  // empty: none in the file
  int fontHeight = 0;        // 0: no font in the file
  bool compressed = false;
  bool nonBlink = false;
  bool fiveTwelve = false;
  int headerHeight = -1;  // -1: the picture's own
  int headerWidth = -1;

  static XBinOptions plain() { return {}; }
  XBinOptions& withPalette(std::vector<Rgb> p) {
    palette = std::move(p);
    return *this;
  }
  XBinOptions& withFont(int height) {
    fontHeight = height;
    return *this;
  }
  XBinOptions& packed() {
    compressed = true;
    return *this;
  }
  XBinOptions& withNonBlink() {
    nonBlink = true;
    return *this;
  }
  XBinOptions& withFiveTwelve() {
    fiveTwelve = true;
    return *this;
  }
  XBinOptions& claimingSize(int width, int height) {
    headerWidth = width;
    headerHeight = height;
    return *this;
  }
};

// Runs of up to 64 cells, each of the kind that suits it best, so every run type occurs.
inline std::string xbinCompressed(const RawPicture& picture) {
  std::string out;
  const auto& cells = picture.cells;
  for (std::size_t i = 0; i < cells.size();) {
    std::size_t sameBoth = 1, sameGlyph = 1, sameAttribute = 1;
    while (i + sameBoth < cells.size() && sameBoth < 64 && cells[i + sameBoth] == cells[i])
      ++sameBoth;
    while (i + sameGlyph < cells.size() && sameGlyph < 64 &&
           cells[i + sameGlyph].glyph == cells[i].glyph)
      ++sameGlyph;
    while (i + sameAttribute < cells.size() && sameAttribute < 64 &&
           cells[i + sameAttribute].attribute == cells[i].attribute)
      ++sameAttribute;
    if (sameBoth > 1) {
      out += static_cast<char>(0xC0 | (sameBoth - 1));
      out += static_cast<char>(cells[i].glyph);
      out += static_cast<char>(cells[i].attribute);
      i += sameBoth;
    } else if (sameGlyph > 1) {
      out += static_cast<char>(0x40 | (sameGlyph - 1));
      out += static_cast<char>(cells[i].glyph);
      for (std::size_t k = 0; k < sameGlyph; ++k)
        out += static_cast<char>(cells[i + k].attribute);
      i += sameGlyph;
    } else if (sameAttribute > 1) {
      out += static_cast<char>(0x80 | (sameAttribute - 1));
      out += static_cast<char>(cells[i].attribute);
      for (std::size_t k = 0; k < sameAttribute; ++k)
        out += static_cast<char>(cells[i + k].glyph);
      i += sameAttribute;
    } else {
      out += static_cast<char>(0x00);
      out += static_cast<char>(cells[i].glyph);
      out += static_cast<char>(cells[i].attribute);
      i += 1;
    }
  }
  return out;
}

inline std::string xbinFile(const RawPicture& picture,
                            const XBinOptions& options = XBinOptions::plain()) {
  std::string out = "XBIN\x1a";
  put16(out, static_cast<unsigned>(options.headerWidth >= 0 ? options.headerWidth : picture.width));
  put16(out,
        static_cast<unsigned>(options.headerHeight >= 0 ? options.headerHeight : picture.height()));
  out += static_cast<char>(options.fontHeight ? options.fontHeight : 16);
  std::uint8_t flags = 0;
  if (!options.palette.empty()) flags |= 1;
  if (options.fontHeight) flags |= 2;
  if (options.compressed) flags |= 4;
  if (options.nonBlink) flags |= 8;
  if (options.fiveTwelve) flags |= 16;
  out += static_cast<char>(flags);
  if (!options.palette.empty()) out += sixBitPalette(options.palette);
  if (options.fontHeight) out += numberedFont(options.fontHeight, options.fiveTwelve ? 512 : 256);
  out += options.compressed ? xbinCompressed(picture) : binBytes(picture);
  return out;
}

// ADF: version 1, 64 EGA colours (the text colours' registers set from `palette`, the
// others a colour no text colour has), a font, then the cells 80 to a row.
inline std::string adfFile(const RawPicture& picture, const std::vector<Rgb>& palette) {
  static constexpr int kRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::vector<Rgb> ega(64, Rgb{0x04, 0x08, 0x0C});
  for (int i = 0; i < 16; ++i)
    ega[static_cast<std::size_t>(kRegisters[i])] = palette[static_cast<std::size_t>(i)];
  std::string out(1, '\x01');
  out += sixBitPalette(ega);
  out += numberedFont(16, 256);
  out += binBytes(picture);
  return out;
}

// IDF 1.4: bounds, cells with every run of three or more identical cells coded as a run.
inline std::string idfFile(const RawPicture& picture, const std::vector<Rgb>& palette,
                           bool useRuns = true) {
  std::string out =
      "\x04"
      "1.4";
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<unsigned>(picture.width - 1));
  put16(out, static_cast<unsigned>(picture.height() - 1));
  const auto& cells = picture.cells;
  for (std::size_t i = 0; i < cells.size();) {
    std::size_t run = 1;
    while (useRuns && i + run < cells.size() && cells[i + run] == cells[i])
      ++run;
    if (run >= 3) {
      put16(out, 1);
      put16(out, static_cast<unsigned>(run));
      out += static_cast<char>(cells[i].glyph);
      out += static_cast<char>(cells[i].attribute);
      i += run;
    } else {
      out += static_cast<char>(cells[i].glyph);
      out += static_cast<char>(cells[i].attribute);
      ++i;
    }
  }
  out += numberedFont(16, 256);
  out += sixBitPalette(palette);
  return out;
}

// TundraDraw: its header and then commands, written by the caller through these.
struct TundraWriter {
  std::string bytes = "\x18TUNDRA24";
  static void colour(std::string& out, Rgb c) {
    out += '\0';
    out += static_cast<char>(c.r);
    out += static_cast<char>(c.g);
    out += static_cast<char>(c.b);
  }
  TundraWriter& text(std::string_view glyphs) {
    bytes += glyphs;
    return *this;
  }
  TundraWriter& at(std::uint32_t row, std::uint32_t column) {
    bytes += '\x01';
    put32BigEndian(bytes, row);
    put32BigEndian(bytes, column);
    return *this;
  }
  TundraWriter& foreground(char glyph, Rgb c) {
    bytes += '\x02';
    bytes += glyph;
    colour(bytes, c);
    return *this;
  }
  TundraWriter& background(char glyph, Rgb c) {
    bytes += '\x04';
    bytes += glyph;
    colour(bytes, c);
    return *this;
  }
  TundraWriter& both(char glyph, Rgb fg, Rgb bg) {
    bytes += '\x06';
    bytes += glyph;
    colour(bytes, fg);
    colour(bytes, bg);
    return *this;
  }
};

// The picture as text: its glyphs as UTF-8, row by row, each row closed by '|', then
// each row's colours as runs "length:foreground/background", '*' for blink.
inline std::string pictureText(const TextImage& image) {
  std::string text;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column)
      text += cp437ToUtf8(image.at(row, column).glyph);
    text += "|\n";
  }
  for (int row = 0; row < image.height; ++row) {
    text += "r" + std::to_string(row + 1);
    for (int column = 0; column < image.width;) {
      const Cell& first = image.at(row, column);
      int end = column + 1;
      while (end < image.width && image.at(row, end).foreground == first.foreground &&
             image.at(row, end).background == first.background &&
             image.at(row, end).blink == first.blink)
        ++end;
      text += " " + std::to_string(end - column) + ":" + std::to_string(first.foreground) + "/" +
              std::to_string(first.background) + (first.blink ? "*" : "");
      column = end;
    }
    text += "\n";
  }
  return text;
}

// A small picture that uses every kind of run and colour the formats can hold: glyphs
// from the whole code page, the control glyphs included, bright and blinking attributes.
inline RawPicture samplePicture(int width = 8, int height = 3) {
  RawPicture picture{width, {}};
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const int n = row * width + column;
      if (row == 0) {
        picture.cells.push_back({0xDB, 0x1E});  // a run of one cell repeated
      } else if (row == 1) {
        picture.cells.push_back({static_cast<std::uint8_t>(n * 37), 0x9C});  // one attribute
      } else {
        picture.cells.push_back({0xB1, static_cast<std::uint8_t>(n * 29)});  // one glyph
      }
    }
  }
  return picture;
}

}  // namespace meriskad::fixtures
