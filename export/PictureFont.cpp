/*
 * Loads the font for pictures and words the message about glyphs it could not supply. The loaded
 * fonts are local to the loader, which works because Cp437Glyphs copies the pixel rows it needs.
 */
#include "export/PictureFont.hpp"

#include <array>
#include <cstdio>

#include "console/Cp437.hpp"

namespace meriskad {

Cp437Glyphs loadPictureGlyphs(const std::optional<std::filesystem::path>& chosen,
                              const std::filesystem::path& directory) {
  // A font the user chose gets no fallback, and its failure passes on without the package hint.
  if (chosen) return Cp437Glyphs(readPsfFont(*chosen));
  try {
    const PsfFont font = readPsfFont(directory / kDefaultFont);
    // The fallback only fills gaps: without it the picture is still drawn, gaps reported.
    std::optional<PsfFont> fallback;
    // The inner try keeps a failed fallback from reaching the outer handler, which would give up
    // the picture.
    try {
      fallback = readPsfFont(directory / kFallbackFont);
    } catch (const FontFailure&) {
    }
    return Cp437Glyphs(font, fallback ? &*fallback : nullptr);
  } catch (const FontFailure& failure) {
    throw FontFailure(std::string(failure.what()) +
                      " (install console-setup-linux, or name a PSF font with --font=FILE)");
  }
}

std::string missingGlyphReport(const Cp437Glyphs& glyphs, const std::array<bool, 256>& used) {
  std::string report;
  int count = 0;
  for (const std::uint8_t byte : glyphs.missing()) {
    // Gaps the picture does not touch are not worth a message.
    if (!used[byte]) continue;
    const char32_t c = kCp437ToUnicode[byte];
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), "U+%04X", static_cast<unsigned>(c));
    report +=
        (count++ == 0 ? "" : ", ") + std::string(cp437ToUtf8(byte)) + " (" + code.data() + ")";
  }
  if (report.empty()) return report;
  return "no glyph for " + report + ": drawn as the font's replacement";
}

}  // namespace meriskad
