#include "export/Cp437Glyphs.hpp"

#include <optional>
#include <utility>

#include "console/Cp437.hpp"

namespace meriskad {
namespace {

// Characters that fonts carry under a twin code point that looks the same.
constexpr std::pair<char32_t, char32_t> kLookAlikes[] = {
    {U'\u00A0', U' '},       // no-break space
    {U'\u00B5', U'\u03BC'},  // micro sign, Greek mu
    {U'\u00DF', U'\u03B2'},  // sharp s, Greek beta: code page 437 has one glyph for both
    {U'\u03A9', U'\u2126'},  // Greek omega, ohm sign
    {U'\u2219', U'\u00B7'},  // bullet operator, middle dot
    {U'\u03B5', U'\u2208'},  // Greek epsilon, element of
    {U'\u25BA', U'\u25B6'},  // the pointers of code page 437, and the triangles fonts carry
    {U'\u25C4', U'\u25C0'},
};

// Whether a glyph is the character's own, or one the font lists it under to stand in.
enum class Claim { own, standIn };

std::optional<int> claimed(const PsfFont& font, char32_t character, Claim claim) {
  return claim == Claim::own ? font.ownGlyphFor(character) : font.glyphFor(character);
}

std::optional<int> glyphOrLookAlike(const PsfFont& font, char32_t character, Claim claim) {
  if (const auto glyph = claimed(font, character, claim)) return glyph;
  for (const auto& [a, b] : kLookAlikes) {
    if (character == a) return claimed(font, b, claim);
    if (character == b) return claimed(font, a, claim);
  }
  return std::nullopt;
}

std::optional<int> glyphForByte(const PsfFont& font, int byte, Claim claim) {
  if (!font.hasUnicodeTable()) {
    // A font without a table is in code page 437 order: every glyph is its byte's own.
    if (claim == Claim::standIn || byte >= font.glyphCount()) return std::nullopt;
    return byte;
  }
  return glyphOrLookAlike(font, kCp437ToUnicode[static_cast<std::size_t>(byte)], claim);
}

}  // namespace

Cp437Glyphs::Cp437Glyphs(const PsfFont& font, const PsfFont* fallback)
    : width_(font.width()),
      height_(font.height()),
      bits_(static_cast<std::size_t>(256 * font.height())) {
  if (fallback && (fallback->width() != width_ || fallback->height() != height_))
    fallback = nullptr;
  const auto copy = [&](int byte, const PsfFont& from, int glyph) {
    for (int y = 0; y < height_; ++y) {
      std::uint32_t row = 0;
      for (int x = 0; x < width_; ++x)
        row = row << 1 | (from.ink(glyph, x, y) ? 1u : 0u);
      bits_[static_cast<std::size_t>(byte * height_ + y)] = row;
    }
  };
  // A byte's own glyph from either font comes before a stand-in from either: the first
  // font may list ═ under its ─ while the second draws ═ itself.
  const auto find = [&](int byte) -> std::optional<std::pair<const PsfFont*, int>> {
    for (const Claim claim : {Claim::own, Claim::standIn}) {
      for (const PsfFont* from : {&font, fallback}) {
        if (!from) continue;
        if (const auto glyph = glyphForByte(*from, byte, claim)) {
          if (claim == Claim::standIn) standIns_.push_back(static_cast<std::uint8_t>(byte));
          return std::pair{from, *glyph};
        }
      }
    }
    return std::nullopt;
  };
  for (int byte = 0; byte < 256; ++byte) {
    if (const auto found = find(byte)) {
      copy(byte, *found->first, found->second);
    } else {
      missing_.push_back(static_cast<std::uint8_t>(byte));
      if (const auto replacement = font.glyphFor(U'\uFFFD')) {
        copy(byte, font, *replacement);
      } else if (const auto question = font.glyphFor(U'?')) {
        copy(byte, font, *question);
      }
    }
  }
}

}  // namespace meriskad
