#pragma once
// The glyphs pictures are drawn with: a font the user names, or by default the
// VGA-shaped 8x16 console fonts of Debian's console-setup-linux.

#include <filesystem>
#include <optional>
#include <string>

#include "export/Cp437Glyphs.hpp"

namespace meriskad {

inline constexpr const char* kConsoleFontDirectory = "/usr/share/consolefonts";
// Neither has every glyph of code page 437: the first lacks the half blocks, the card
// suits and most arrows; the second has those but not å, ì, Å and ò. Together they have all.
inline constexpr const char* kDefaultFont = "Uni2-VGA16.psf.gz";
inline constexpr const char* kFallbackFont = "FullGreek-VGA16.psf.gz";

// `chosen` alone when given; else the two default fonts from `directory`. Throws
// FontFailure, with a hint at the package for the default fonts.
Cp437Glyphs loadPictureGlyphs(const std::optional<std::filesystem::path>& chosen,
                              const std::filesystem::path& directory = kConsoleFontDirectory);

// What to tell the user about the glyphs a picture uses that the font lacks, e.g.
// "no glyph for ⌂ (U+2302), ▓ (U+2593): drawn as the font's replacement", and the glyphs
// drawn as another the font puts in their place ("no glyph of its own for ═ (U+2550): drawn
// as the font's stand-in"); empty when the picture uses none of them.
std::string missingGlyphReport(const Cp437Glyphs& glyphs, const std::array<bool, 256>& used);

}  // namespace meriskad
