// Reading console fonts: both PSF versions, their Unicode tables, gzip, and the ways
// a font file can be broken; then the code page 437 glyphs taken from a font.

#include "export/PsfFont.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "console/Cp437.hpp"
#include "export/Cp437Glyphs.hpp"
#include "export/PictureFont.hpp"
#include "tests/support/FontFixtures.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::FixtureGlyph;

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The span only points into the string, and many callers pass a temporary that is gone after the
// statement, so the font returned must not depend on those bytes.
PsfFont parse(const std::string& s) {
  return PsfFont::parse(bytesOf(s));
}

// A glyph whose pixel rows are all `row`.
FixtureGlyph solid(std::uint32_t row, int height, std::vector<char32_t> characters) {
  return {
      std::vector<std::uint32_t>(static_cast<std::size_t>(height), row), std::move(characters), {}};
}

TEST(PsfFont, Version1ShapesAndUnicodeTable) {
  std::vector<FixtureGlyph> glyphs(3);
  // In an 8-pixel row the highest bit is the leftmost column: 0x80 inks column 0 and 0x01 inks
  // column 7, which is what the ink(glyph, column, row) checks below read.
  glyphs[0] = {{0x80, 0x01, 0x00, 0xFF}, {U'A', U'\u0391'}, {}};  // A and Greek Alpha
  glyphs[1] = {
      {0x18, 0x18, 0x18, 0x18}, {U'\u2502'}, {{U'e', U'\u0301'}}};  // │, and é as e + accent
  glyphs[2] = solid(0xFF, 4, {U'\u2502', U'\u2588'});               // a second claim on │ loses
  const PsfFont font = parse(testing::psf1Font(4, glyphs));

  EXPECT_EQ(font.width(), 8);
  EXPECT_EQ(font.height(), 4);
  // A version 1 file holds either 256 or 512 glyphs, so the three given here come out as 256.
  EXPECT_EQ(font.glyphCount(), 256);
  EXPECT_TRUE(font.ink(0, 0, 0));
  EXPECT_FALSE(font.ink(0, 1, 0));
  EXPECT_TRUE(font.ink(0, 7, 1));
  EXPECT_FALSE(font.ink(0, 6, 1));
  EXPECT_FALSE(font.ink(0, 3, 2));
  EXPECT_TRUE(font.ink(0, 3, 3));

  EXPECT_EQ(font.glyphFor(U'A'), 0);
  EXPECT_EQ(font.glyphFor(U'\u0391'), 0);
  EXPECT_EQ(font.glyphFor(U'\u2502'), 1);
  EXPECT_EQ(font.glyphFor(U'\u2588'), 2);
  // A combining sequence is no single character: neither of its parts is named by it.
  EXPECT_EQ(font.glyphFor(U'e'), std::nullopt);
  EXPECT_EQ(font.glyphFor(U'\u0301'), std::nullopt);
  EXPECT_EQ(font.glyphFor(U'B'), std::nullopt);
}

TEST(PsfFont, Version1With512Glyphs) {
  std::vector<FixtureGlyph> glyphs(300);
  glyphs[299] = solid(0x81, 8, {U'\u263A'});
  const PsfFont font = parse(testing::psf1Font(8, glyphs));
  // 300 glyphs do not fit into 256, so the file takes the larger size. Glyph 299 also shows that
  // glyph numbers above 255 survive, as they would not in a single byte.
  EXPECT_EQ(font.glyphCount(), 512);
  EXPECT_EQ(font.glyphFor(U'\u263A'), 299);
  EXPECT_TRUE(font.ink(299, 0, 7));
  EXPECT_TRUE(font.ink(299, 7, 7));
  EXPECT_FALSE(font.ink(299, 1, 7));
}

TEST(PsfFont, Version2WideGlyphsAndUtf8Table) {
  // 12 pixels wide: each row takes two bytes, the last four bits unused.
  std::vector<FixtureGlyph> glyphs(2);
  // Bit 11 is column 0 and bit 0 is column 11: 0x801 inks only the two edge columns, 0x7FE only
  // columns 1 to 10. U+1F600 takes four bytes in UTF-8, so the table reader has to handle the
  // longest form too.
  glyphs[0] = {{0x801, 0x7FE}, {U'\u2580', U'\U0001F600'}, {}};
  // The x is listed both alone and as the start of a sequence. The single entry names the glyph;
  // the sequence must neither undo that nor give the combining mark a glyph.
  glyphs[1] = {{0x000, 0x001}, {U'x'}, {{U'x', U'\u0308'}}};
  const PsfFont font = parse(testing::psf2Font(12, 2, glyphs));
  EXPECT_EQ(font.width(), 12);
  EXPECT_EQ(font.height(), 2);
  EXPECT_EQ(font.glyphCount(), 2);
  EXPECT_TRUE(font.ink(0, 0, 0));
  EXPECT_TRUE(font.ink(0, 11, 0));
  EXPECT_FALSE(font.ink(0, 10, 0));
  EXPECT_FALSE(font.ink(0, 0, 1));
  EXPECT_TRUE(font.ink(0, 1, 1));
  EXPECT_TRUE(font.ink(1, 11, 1));
  EXPECT_EQ(font.glyphFor(U'\u2580'), 0);
  EXPECT_EQ(font.glyphFor(U'\U0001F600'), 0);
  EXPECT_EQ(font.glyphFor(U'x'), 1);
  EXPECT_EQ(font.glyphFor(U'\u0308'), std::nullopt);
}

TEST(PsfFont, WithoutTableNamesNoCharacter) {
  // The fixtures do claim A, but the false passed below leaves the table out of the file, so the
  // claim must not show.
  std::vector<FixtureGlyph> glyphs(2, solid(0xFF, 2, {U'A'}));
  EXPECT_FALSE(parse(testing::psf1Font(2, glyphs, false)).hasUnicodeTable());
  EXPECT_EQ(parse(testing::psf2Font(8, 2, glyphs, false)).glyphFor(U'A'), std::nullopt);
}

TEST(PsfFont, TableThatStopsEarlyLeavesTheRestUnnamed) {
  std::vector<FixtureGlyph> glyphs(3, solid(0xFF, 2, {}));
  glyphs[0].characters = {U'A'};
  std::string bytes = testing::psf2Font(8, 2, glyphs);
  // A glyph without characters has an entry of just its end byte, so two bytes are two whole
  // entries and the entry of glyph 0 stays complete. A table may stop between entries like this;
  // one that stops inside an entry is refused, as the "table cut" cases below show.
  bytes.resize(bytes.size() - 2);  // the entries of glyphs 1 and 2 are gone
  const PsfFont font = parse(bytes);
  EXPECT_EQ(font.glyphFor(U'A'), 0);
}

// `message` is a part of the expected reason, not its full text; `what` only labels the case in a
// failure.
struct BrokenFont {
  const char* what;
  std::string bytes;
  const char* message;
};

// Builds a valid font of four 8x16 glyphs and overwrites one 32-bit header field, so a refusal can
// come only from that field. `field` is a byte offset from the start of the file, and the value
// goes in lowest byte first: 1 << 20 is stored as 00 00 10 00. The offset is not checked, so it
// must leave four bytes inside the file.
std::string psf2WithHeader(std::uint32_t field, std::uint32_t value) {
  std::string bytes = testing::psf2Font(8, 16, std::vector<FixtureGlyph>(4, solid(1, 16, {U'a'})));
  for (int i = 0; i < 4; ++i)
    bytes[field + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(PsfFont, BrokenFilesAreRefusedWithTheReason) {
  const std::string good1 = testing::psf1Font(16, {solid(1, 16, {U'a'})});
  const std::string good2 = testing::psf2Font(8, 16, {solid(1, 16, {U'a'})});
  // The cuts follow from the layout. Version 1 has a 4-byte header and 256 glyphs of 16 bytes, so
  // 4 + 255 * 16 drops exactly the last glyph; version 2 has a 32-byte header, so 32 + 15 is one
  // byte short of its only glyph. A glyph size of 17 contradicts 16 rows of one byte. In the
  // damaged table C3 opens a two-byte character, but the parenthesis after it cannot continue one.
  const std::vector<BrokenFont> cases = {
      {"empty", "", "not a PSF font"},
      {"another format", "\x89PNG\r\n\x1a\n", "not a PSF font"},
      {"version 1 header cut", "\x36\x04\x02", "header is cut short"},
      {"version 1 glyphs cut", good1.substr(0, 4 + 255 * 16), "glyphs are cut short"},
      {"version 1 height 0", std::string("\x36\x04\x00\x00", 4), "not a text font"},
      {"version 1 table cut", good1.substr(0, good1.size() - 1), "Unicode table is cut short"},
      {"version 2 header cut", good2.substr(0, 31), "header is cut short"},
      {"version 2 glyphs cut", good2.substr(0, 32 + 15), "glyphs are cut short"},
      {"version 2 header size past the end", psf2WithHeader(8, 1 << 20), "header is damaged"},
      {"version 2 no glyphs", psf2WithHeader(16, 0), "claims 0 glyphs"},
      {"version 2 glyph count overflows", psf2WithHeader(16, 0xFFFFFFFF), "claims 4294967295"},
      {"version 2 glyph size wrong", psf2WithHeader(20, 17), "glyph size does not match"},
      {"version 2 too wide", psf2WithHeader(28, 200), "not a text font"},
      {"version 2 table damaged", good2.substr(0, 32 + 16) + "\xC3(\xFF",
       "Unicode table is damaged"},
      {"version 2 table cut", good2.substr(0, good2.size() - 1), "Unicode table is cut short"},
  };
  for (const BrokenFont& c : cases) {
    SCOPED_TRACE(c.what);
    // Caught by hand and not with EXPECT_THROW because the message is checked too. ADD_FAILURE is
    // reached only when the parser accepts the bytes; an exception of another type leaves the loop
    // and fails the test.
    try {
      parse(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const FontFailure& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
    }
  }
}

TEST(PsfFont, FilesReadPlainOrGzipped) {
  testing::TempDirectory dir;
  const std::string bytes = testing::cp437StripeFont();
  // The third file is gzipped under a plain name, so the contents have to decide how it is read,
  // not the suffix.
  for (const auto& path :
       {dir.write("plain.psf", bytes), dir.write("packed.psf.gz", testing::gzipped(bytes)),
        dir.write("misnamed.psf", testing::gzipped(bytes))}) {
    SCOPED_TRACE(path);
    const PsfFont font = readPsfFont(path);
    EXPECT_EQ(font.glyphFor(U'\u2593'), 0xB2);
    // Bit 7 of the fixture's row is column 0, so the shift by 7 picks out the same pixel that ink
    // reads.
    EXPECT_EQ(font.ink(0xB2, 0, 3), ((testing::stripeRow(0xB2, 3) >> 7) & 1) == 1);
  }
}

TEST(PsfFont, FileFailuresNameTheFile) {
  testing::TempDirectory dir;
  const std::string bytes = testing::gzipped(testing::cp437StripeFont());
  // Each case fails at a different stage: opening the file, unpacking it, recognising the format,
  // and reading a path that opens but is a directory.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {(dir.path() / "absent.psf").string(), "No such file"},
      {dir.write("cut.psf.gz", bytes.substr(0, bytes.size() / 2)), "unexpected end of file"},
      {dir.write("text.psf", "hello"), "not a PSF font"},
      {dir.path().string(), "Is a directory"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    try {
      readPsfFont(path);
      ADD_FAILURE() << "accepted";
    } catch (const FontFailure& failure) {
      const std::string message = failure.what();
      // rfind with position 0 can match only at the very start, so the message must begin with the
      // path; the reason may stand anywhere in it.
      EXPECT_EQ(message.rfind(path, 0), 0u) << message;
      EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
  }
}

TEST(PsfFont, GzipBombIsRefused) {
  testing::TempDirectory dir;
  // 9 << 20 is 9 MiB of zeros. They pack into a tiny file, so the size on disk says nothing about
  // how much memory reading it would take.
  const std::string path = dir.write("bomb.psf.gz", testing::gzipped(std::string(9 << 20, '\0')));
  EXPECT_THROW(readPsfFont(path), FontFailure);
}

TEST(Cp437Glyphs, TakesEachGlyphByItsCharacter) {
  // The font's glyphs in reverse order: only the table can put them right.
  std::vector<FixtureGlyph> glyphs(256);
  for (int b = 0; b < 256; ++b) {
    // Byte 0x41 lands at glyph 190, since 255 - 65 = 190. Taking glyphs by position would give
    // each byte the stripe of another.
    auto& glyph = glyphs[static_cast<std::size_t>(255 - b)];
    glyph.rows.assign(16, testing::stripeRow(b, 0));
    glyph.characters = {kCp437ToUnicode[static_cast<std::size_t>(b)]};
  }
  const Cp437Glyphs cp437(parse(testing::psf1Font(16, glyphs)));
  EXPECT_TRUE(cp437.missing().empty());
  for (int b : {0x01, 0x41, 0xB3, 0xDB, 0xFE}) {
    SCOPED_TRACE(b);
    // All 16 rows of a glyph hold the same stripe, so row 5 must equal the fixture's row 0.
    EXPECT_EQ(cp437.rowBits(static_cast<std::uint8_t>(b), 5), testing::stripeRow(b, 0));
  }
}

TEST(Cp437Glyphs, MissingGlyphsAreListedAndDrawnAsTheReplacement) {
  std::vector<FixtureGlyph> glyphs = {solid(0x3C, 2, {U'?'}), solid(0x81, 2, {U'A'}),
                                      solid(0x42, 2, {U'\u03B2'}), solid(0, 2, {U' '})};
  // Only four glyphs exist, and the one for the question mark is the replacement. Each has its own
  // bit pattern, so a row read back tells which glyph a byte was given.
  const Cp437Glyphs cp437(parse(testing::psf2Font(8, 2, glyphs)));
  const auto& missing = cp437.missing();
  EXPECT_EQ(std::count(missing.begin(), missing.end(), 'A'), 0);
  EXPECT_EQ(std::count(missing.begin(), missing.end(), 'B'), 1);
  // ß and the no-break space have twins in the font: beta and the space.
  EXPECT_EQ(std::count(missing.begin(), missing.end(), 0xE1), 0);
  EXPECT_EQ(std::count(missing.begin(), missing.end(), 0xFF), 0);
  EXPECT_EQ(missing.size(), 256u - 6u);  // ?, A, ß, space, NUL (drawn as space) and 0xFF
  EXPECT_EQ(cp437.rowBits('A', 0), 0x81u);
  EXPECT_EQ(cp437.rowBits(0xE1, 0), 0x42u);
  // B is nowhere in the font and gets the 0x3C of the question mark. Byte 0 is checked next to it:
  // it must come out blank as a space, not as the replacement.
  EXPECT_EQ(cp437.rowBits('B', 1), 0x3Cu);
  EXPECT_EQ(cp437.rowBits(0x00, 1), 0u);
}

TEST(Cp437Glyphs, FontWithoutTableIsInCodePageOrder) {
  std::vector<FixtureGlyph> glyphs(256);
  for (int b = 0; b < 256; ++b)
    glyphs[static_cast<std::size_t>(b)].rows.assign(8, static_cast<std::uint32_t>(b));
  // With no table the glyph number is taken as the byte itself: 0xC4 reads glyph 196, whose rows
  // were filled with 196. Nothing counts as missing, although the font names no character.
  const Cp437Glyphs cp437(parse(testing::psf1Font(8, glyphs, false)));
  EXPECT_TRUE(cp437.missing().empty());
  EXPECT_EQ(cp437.rowBits(0xC4, 7), 0xC4u);
}

TEST(Cp437Glyphs, GlyphsTheFontLacksComeFromTheFallback) {
  const PsfFont font =
      parse(testing::psf2Font(8, 2, {solid(0x81, 2, {U'A'}), solid(0x3C, 2, {U'?'})}));
  const PsfFont fallback =
      parse(testing::psf2Font(8, 2, {solid(0x18, 2, {U'A'}), solid(0xF0, 2, {U'\u2580'})}));
  // Has the half block that `font` lacks, but with three rows instead of two, so its height alone
  // rules it out as a fallback.
  const PsfFont taller = parse(testing::psf2Font(8, 3, {solid(0xF0, 3, {U'\u2580'})}));

  const Cp437Glyphs both(font, &fallback);
  EXPECT_EQ(both.rowBits('A', 0), 0x81u);   // the font's own glyph wins
  EXPECT_EQ(both.rowBits(0xDF, 0), 0xF0u);  // the half block only the fallback has
  EXPECT_EQ(std::count(both.missing().begin(), both.missing().end(), 0xDF), 0);

  const Cp437Glyphs mismatched(font, &taller);  // glyphs of another size are never mixed in
  // The byte falls back to the font's own question mark, 0x3C, and is listed as missing just as if
  // no fallback had been given.
  EXPECT_EQ(mismatched.rowBits(0xDF, 0), 0x3Cu);
  EXPECT_EQ(std::count(mismatched.missing().begin(), mismatched.missing().end(), 0xDF), 1);
}

// Fonts list a character under a glyph of another to stand in where they have nothing
// closer (═ under ─, ▶ under →): a glyph drawn for the character itself, in either
// font, comes first, and a stand-in is said.
TEST(Cp437Glyphs, AGlyphOfTheCharactersOwnComesBeforeAStandIn) {
  const PsfFont font =
      parse(testing::psf2Font(8, 2,
                              {solid(0x18, 2, {U'\u2500', U'\u2550'}),
                               solid(0x08, 2, {U'\u2192', U'\u25B6'}), solid(0x3C, 2, {U'?'})}));
  const PsfFont fallback =
      parse(testing::psf2Font(8, 2, {solid(0x66, 2, {U'\u2550'}), solid(0x70, 2, {U'\u25B6'})}));
  const Cp437Glyphs both(font, &fallback);
  EXPECT_EQ(both.rowBits(0xC4, 0), 0x18u);  // ─
  EXPECT_EQ(both.rowBits(0xCD, 0), 0x66u);  // ═, the fallback's own
  EXPECT_EQ(both.rowBits(0x10, 0), 0x70u);  // ►, through its look-alike ▶
  EXPECT_EQ(both.rowBits(0x1A, 0), 0x08u);  // →
  EXPECT_TRUE(both.standIns().empty());

  const Cp437Glyphs alone(font);
  EXPECT_EQ(alone.rowBits(0xCD, 0), 0x18u);  // nothing closer than ─
  EXPECT_EQ(alone.standIns(), (std::vector<std::uint8_t>{0x10, 0xCD}));
  std::array<bool, 256> used{};
  used[0xCD] = used['?'] = true;
  EXPECT_EQ(missingGlyphReport(alone, used),
            "no glyph of its own for ═ (U+2550): drawn as the font's stand-in");
  used[0xDB] = true;
  EXPECT_EQ(missingGlyphReport(alone, used),
            "no glyph for █ (U+2588): drawn as the font's replacement; no glyph of its own for ═ "
            "(U+2550): drawn as the font's stand-in");
}

// The default fonts draw each of the 256 bytes in its own VGA shape: no two bytes of
// different shapes share a bitmap (the double and mixed box lines are not the single
// ones, the pointers not arrows), and each is the bitmap recorded for it, looked at.
TEST(Cp437Glyphs, SystemVgaFontsDrawEveryByteInItsOwnShape) {
  if (!std::filesystem::exists(std::filesystem::path(kConsoleFontDirectory) / kDefaultFont))
    GTEST_SKIP() << "no console-setup-linux";
  const Cp437Glyphs glyphs = loadPictureGlyphs(std::nullopt);
  EXPECT_TRUE(glyphs.missing().empty());
  EXPECT_TRUE(glyphs.standIns().empty());
  // Mixes in one pixel row at a time and multiplies after each, so the order of the rows counts:
  // the same rows upside down give another value. The arithmetic is unsigned and wraps at 64 bits.
  // A change to the constants or to the order would make every recorded value wrong.
  const auto hashOf = [&](int byte) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (int y = 0; y < glyphs.height(); ++y)
      hash = (hash ^ glyphs.rowBits(static_cast<std::uint8_t>(byte), y)) * 0x100000001b3u;
    return hash;
  };
  std::ifstream recorded(std::filesystem::path(MERISKAD_SOURCE_DIR) /
                         "tests/fixtures/vga-glyphs.txt");
  ASSERT_TRUE(recorded);
  int checked = 0;
  for (std::string line; std::getline(recorded, line);) {
    if (line.starts_with('#')) continue;
    // A recorded line is two hexadecimal digits for the byte, one separator, then 16 digits for
    // the hash, hence the offsets 0 and 3.
    const int byte = std::stoi(line.substr(0, 2), nullptr, 16);
    EXPECT_EQ(hashOf(byte), std::stoull(line.substr(3, 16), nullptr, 16)) << line;
    ++checked;
  }
  // Without this count an empty or shortened record would pass, because the loop would simply
  // compare less.
  EXPECT_EQ(checked, 256);
  // NUL, space and the no-break space are all drawn empty, so two of them may share a bitmap; any
  // other pair may not.
  const auto blank = [](int byte) { return byte == 0x00 || byte == 0x20 || byte == 0xFF; };
  for (int a = 0; a < 256; ++a) {
    // Starting at a + 1 compares each pair once and leaves out a byte with itself, which would be
    // equal.
    for (int b = a + 1; b < 256; ++b) {
      if (!(blank(a) && blank(b))) {
        EXPECT_NE(hashOf(a), hashOf(b)) << a << " and " << b;
      }
    }
  }
}

// Debian's console-setup-linux: the fonts the program takes by default. Neither has every
// glyph of code page 437; together they have them all.
TEST(Cp437Glyphs, SystemVgaFontsTogetherHaveEveryGlyph) {
  const std::filesystem::path fonts = "/usr/share/consolefonts";
  // The fonts come from a system package, so a machine without it skips the test instead of
  // failing.
  if (!std::filesystem::exists(fonts / "Uni2-VGA16.psf.gz"))
    GTEST_SKIP() << "no console-setup-linux";
  const PsfFont uni2 = readPsfFont(fonts / "Uni2-VGA16.psf.gz");
  const PsfFont greek = readPsfFont(fonts / "FullGreek-VGA16.psf.gz");
  EXPECT_EQ(uni2.width(), 8);
  EXPECT_EQ(uni2.height(), 16);
  const auto lacks = [](const Cp437Glyphs& glyphs, std::uint8_t byte) {
    return std::count(glyphs.missing().begin(), glyphs.missing().end(), byte) == 1;
  };
  // Each font is first tried alone to show a real gap, so the empty list for the pair proves that
  // the fallback fills it.
  EXPECT_TRUE(lacks(Cp437Glyphs(uni2), 0xDF));   // the upper half block
  EXPECT_TRUE(lacks(Cp437Glyphs(greek), 0x86));  // å
  const Cp437Glyphs both(uni2, &greek);
  EXPECT_TRUE(both.missing().empty()) << both.missing().size() << " missing";
  // The full block must ink all 16 rows. The half blocks are checked at their first and last rows:
  // the upper one is full then empty, the lower one empty then full, so swapped or upside-down
  // glyphs would show.
  for (int y = 0; y < 16; ++y)
    EXPECT_EQ(both.rowBits(0xDB, y), 0xFFu);
  EXPECT_EQ(both.rowBits(0xDF, 0), 0xFFu);
  EXPECT_EQ(both.rowBits(0xDF, 15), 0u);
  EXPECT_EQ(both.rowBits(0xDC, 0), 0u);
  EXPECT_EQ(both.rowBits(0xDC, 15), 0xFFu);
}

}  // namespace
}  // namespace meriskad
