#include "export/PictureFont.hpp"

#include <array>
#include <cstdio>

#include "console/Cp437.hpp"

namespace meriskad {

Cp437Glyphs loadPictureGlyphs(const std::optional<std::filesystem::path>& chosen,
                              const std::filesystem::path& directory) {
  // A chosen font gets no fallback, and it is read outside the try so that its failure arrives
  // without the hint about the default fonts.
  if (chosen) return Cp437Glyphs(readPsfFont(*chosen));
  try {
    const PsfFont font = readPsfFont(directory / kDefaultFont);
    // The fallback only fills gaps: without it the picture is still drawn, gaps reported.
    std::optional<PsfFont> fallback;
    try {
      fallback = readPsfFont(directory / kFallbackFont);
    } catch (const FontFailure&) {
    }
    // The table copies the glyph bits out, so both fonts may end with this scope.
    return Cp437Glyphs(font, fallback ? &*fallback : nullptr);
  } catch (const FontFailure& failure) {
    throw FontFailure(std::string(failure.what()) +
                      " (install console-setup-linux, or name a PSF font with --font=FILE)");
  }
}

namespace {

// "⌂ (U+2302), ▓ (U+2593)": the bytes among `bytes` that the picture uses.
std::string namedGlyphs(const std::vector<std::uint8_t>& bytes, const std::array<bool, 256>& used) {
  std::string names;
  for (const std::uint8_t byte : bytes) {
    if (!used[byte]) continue;
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), "U+%04X", static_cast<unsigned>(kCp437ToUnicode[byte]));
    names +=
        (names.empty() ? "" : ", ") + std::string(cp437ToUtf8(byte)) + " (" + code.data() + ")";
  }
  return names;
}

}  // namespace

std::string missingGlyphReport(const Cp437Glyphs& glyphs, const std::array<bool, 256>& used) {
  std::string report;
  // A byte is in at most one of the two lists, so no glyph is reported twice.
  if (const std::string missing = namedGlyphs(glyphs.missing(), used); !missing.empty())
    report = "no glyph for " + missing + ": drawn as the font's replacement";
  if (const std::string standIns = namedGlyphs(glyphs.standIns(), used); !standIns.empty())
    report += (report.empty() ? "" : "; ") + std::string("no glyph of its own for ") + standIns +
              ": drawn as the font's stand-in";
  return report;
}

}  // namespace meriskad
