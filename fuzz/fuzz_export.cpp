// The exports on any bytes. As a console font: parsed or refused with a reason, never
// read outside the bytes, and any font that parses draws pictures of sane colours in
// either cell width. As terminal output: quoted into a JSON string that a strict parser
// reads back (the bytes themselves when they are UTF-8), and recorded split anywhere, the
// events together say exactly what the whole says.

#include <sstream>
#include <string>
#include <vector>

#include "export/Asciicast.hpp"
#include "export/CellPicture.hpp"
#include "export/Cp437Glyphs.hpp"
#include "export/PsfFont.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "tests/support/Json.hpp"

namespace meriskad::fuzz {
namespace {

void checkFont(std::string_view data) {
  std::optional<PsfFont> font;
  try {
    font = PsfFont::parse({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
  } catch (const FontFailure& failure) {
    check(failure.what()[0] != '\0', "a refusal without a reason");
    return;
  }
  check(font->width() >= 1 && font->width() <= PsfFont::kMaxWidth, "width out of range");
  check(font->height() >= 1 && font->height() <= PsfFont::kMaxHeight, "height out of range");
  const Cp437Glyphs glyphs(*font);
  const std::uint32_t widthMask = font->width() == 32 ? 0xFFFFFFFFu : (1u << font->width()) - 1;
  for (int glyph = 0; glyph < 256; ++glyph)
    for (int y = 0; y < glyphs.height(); ++y)
      check((glyphs.rowBits(static_cast<std::uint8_t>(glyph), y) & ~widthMask) == 0,
            "glyph bits past the font's width");
  // Every glyph in every colour, bright backgrounds too, in both cell widths.
  std::vector<Cell> cells;
  for (int i = 0; i < 256; ++i)
    cells.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i % 16),
                     static_cast<std::uint8_t>((i / 16) % 16), i % 3 == 0});
  for (const CellSpacing spacing : {CellSpacing::fontWidth, CellSpacing::nineDots}) {
    const CellPicture picture(CellGrid(32, cells), glyphs, spacing);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
      picture.drawRow(y, row);
      for (const std::uint8_t pixel : row)
        check(pixel < 16, "a pixel of no colour");
    }
  }
}

bool isUtf8(std::string_view text) {
  try {
    testing::parseJson("\"" + std::string(text) + "\"");
  } catch (const testing::JsonError&) {
    return false;
  }
  return true;
}

void checkRecording(std::string_view data) {
  const std::string quoted = jsonString(data);
  std::string whole;
  try {
    whole = testing::parseJson(quoted).string();
  } catch (const testing::JsonError&) {
    fail("jsonString wrote no JSON string");
  }
  // Bytes that are UTF-8 (and no quote, backslash or control, which the check above
  // cannot take raw) come back as they were.
  bool plain = true;
  for (const char c : data)
    plain = plain && c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
  if (plain && isUtf8(data)) check(whole == data, "UTF-8 changed by quoting");

  // The same bytes written in pieces split anywhere.
  SplitMix split(data);
  std::ostringstream out;
  {
    AsciicastWriter cast(out, {});
    std::size_t at = 0;
    for (long long t = 0; at < data.size(); ++t) {
      const std::size_t piece = 1 + split.below(8);
      cast.output(std::chrono::milliseconds(t), data.substr(at, piece));
      at += piece;
    }
  }
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  check(testing::parseJson(line).isObject(), "no header");
  std::string events;
  double last = 0;
  while (std::getline(lines, line)) {
    const testing::JsonValue event = testing::parseJson(line);
    const testing::JsonArray& fields = event.array();
    check(fields.size() == 3 && fields[1].string() == "o", "not an output event");
    check(fields[0].number() >= last, "time ran backwards");
    last = fields[0].number();
    events += fields[2].string();
  }
  check(events == whole, "the events do not add up to the whole");
}

void exportOneInput(std::string_view data) {
  checkFont(data);
  checkRecording(data.substr(0, 1 << 16));
}

}  // namespace
}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::exportOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
