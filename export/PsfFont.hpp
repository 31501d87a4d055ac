#pragma once
// A Linux console font in the PC Screen Font format, version 1 or 2, with its
// Unicode table: the glyph shapes the pictures are drawn with.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace meriskad {

// A font that cannot be read or used; what() says what is wrong with it.
class FontFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PsfFont {
 public:
  // Largest glyphs we take: bigger ones are no console font anyone draws text cells with.
  static constexpr int kMaxWidth = 32;
  static constexpr int kMaxHeight = 64;

  // Parses the bytes of a .psf file (decompressed). Throws FontFailure.
  static PsfFont parse(std::span<const std::uint8_t> bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  int glyphCount() const { return glyphCount_; }
  bool hasUnicodeTable() const { return !unicode_.empty(); }

  // The glyph the font draws `character` with, through its Unicode table. A font without
  // a table has none: its glyphs are in the order of some code page the file does not name.
  std::optional<int> glyphFor(char32_t character) const;
  // The glyph whose entry names `character` first: the one drawn for that character
  // itself. glyphFor may instead give a glyph that only stands in for it, as fonts list
  // ═ under ─ for a terminal with nothing closer.
  std::optional<int> ownGlyphFor(char32_t character) const;

  // Whether pixel (x, y) of glyph `glyph` is set; x counts from the left, y from the top.
  bool ink(int glyph, int x, int y) const {
    const std::size_t at = static_cast<std::size_t>(glyph) * glyphBytes_ +
                           static_cast<std::size_t>(y) * rowBytes_ +
                           static_cast<std::size_t>(x / 8);
    return (bitmaps_[at] >> (7 - x % 8)) & 1;
  }

 private:
  PsfFont() = default;
  void readBitmaps(std::span<const std::uint8_t> glyphData);

  int width_ = 0;
  int height_ = 0;
  int glyphCount_ = 0;
  std::size_t rowBytes_ = 0;
  std::size_t glyphBytes_ = 0;
  std::vector<std::uint8_t> bitmaps_;
  std::unordered_map<char32_t, int> unicode_;
  std::unordered_map<char32_t, int> own_;
};

// Reads a .psf file, or a gzip-compressed .psf.gz (told by its content, not its name).
// Throws FontFailure naming the file.
PsfFont readPsfFont(const std::filesystem::path& path);

}  // namespace meriskad
