/*
 * Turns what a load learned about an art file into named values in words, then into plain text.
 * describeArt gathers the fields in display order: the file's name and size, then the format and
 * extended colours where they apply, then the SAUCE fields. Without a record it returns early with
 * a shorter list. The small helpers above it each word one value and fall back on a shared text
 * when the record leaves that value out. infoText joins finished fields into lines and decides
 * nothing about their content.
 */
#include "art/ArtInfo.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "console/Canvas.hpp"
#include "console/Cp437.hpp"
#include "console/PrintableText.hpp"

namespace meriskad {
namespace {

// sizeText's note spells out the 80 as well, so the two must change together.
constexpr int kScreenWidth = 80;
constexpr std::string_view kNotGiven = "not given";

// Keeps only the last two decimal digits and pads with a zero: 7 gives "07", 123 gives "23". n
// must not be negative, or the sums fall below '0'.
std::string twoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

std::string dateText(const std::optional<SauceDate>& date) {
  if (!date) return std::string(kNotGiven);
  return std::to_string(date->year) + "-" + twoDigits(date->month) + "-" + twoDigits(date->day);
}

// Either side may be missing on its own: 80 and 25 give "80 × 25", a width of 80 alone gives "80
// columns".
std::string sizeText(const SauceRecord& sauce) {
  const std::optional<int> width = sauce.width();
  const std::optional<int> height = sauce.height();
  if (!width && !height) return std::string(kNotGiven);
  std::string text;
  if (width && height) {
    text = std::to_string(*width) + " × " + std::to_string(*height);
  } else if (width) {
    text = std::to_string(*width) + " columns";
  } else {
    text = std::to_string(*height) + " rows";
  }
  // Exactly 80 adds no note, 81 does; a height alone never does.
  if (width && *width > kScreenWidth) text += " (wider than the 80 columns shown)";
  return text;
}

// Any font but the PC's own is drawn with the PC's glyphs all the same.
std::string fontText(const SauceRecord& sauce) {
  if (sauce.fontName.empty()) return std::string(kNotGiven);
  std::string text = cp437TextToUtf8(sauce.fontName);
  // The match is case-sensitive and includes the space, so "IBM VGA" passes while "ibm VGA" gets
  // the note.
  if (!sauce.fontName.starts_with("IBM ")) text += " (not a PC font: shown with PC glyphs)";
  return text;
}

std::string letterSpacingText(LetterSpacing spacing) {
  switch (spacing) {
    case LetterSpacing::eightPixels:
      return "8 pixels";
    case LetterSpacing::ninePixels:
      return "9 pixels (the terminal's font sets the spacing)";
    case LetterSpacing::invalid:
      return "invalid";
    case LetterSpacing::unspecified:
      break;
  }
  return std::string(kNotGiven);
}

std::string aspectRatioText(AspectRatio aspect) {
  switch (aspect) {
    case AspectRatio::legacyStretch:
      return "stretched, as on a CRT";
    case AspectRatio::square:
      return "square pixels";
    case AspectRatio::invalid:
      return "invalid";
    case AspectRatio::unspecified:
      break;
  }
  return std::string(kNotGiven);
}

// The option is named only where it changes the outcome: IceColours::on over a record without iCE
// colours gives "on (--ice)", over one that has them just "on".
std::string iceText(bool recorded, IceColours ice) {
  switch (ice) {
    case IceColours::on:
      return recorded ? "on" : "on (--ice)";
    case IceColours::off:
      return recorded ? "off (--no-ice)" : "off";
    case IceColours::asRecorded:
      break;
  }
  return recorded ? "on" : "off";
}

std::string lineEndsText(LineEnds ends) {
  return ends == LineEnds::lineFeedOnly ? "LF only, each replayed as CR LF"
                                        : "DOS: CR to column 1, LF one row down";
}

}  // namespace

// The picture is asked first, so a record that disagrees with it is ignored. With neither, both
// sides are empty.
ArtSize artSizeOf(const ArtDetails& details) {
  if (details.picture) return {details.picture->width, details.picture->height};
  if (details.sauce) return {details.sauce->width(), details.sauce->height()};
  return {};
}

std::string cp437TextToUtf8(std::string_view text) {
  std::string utf8;
  for (const char byte : text)
    utf8.append(cp437ToUtf8(static_cast<std::uint8_t>(byte)));
  return utf8;
}

namespace {

// What the art's format holds, for every format but ANSI: the picture's size and what came
// with it, or the characters UTF-8 art has that code page 437 has no glyph for.
void addFormatFields(const ArtDetails& details, std::vector<InfoField>& fields) {
  // Indexed by the ArtFormat value without a bounds check, so the order must follow the
  // enumerators and a new one needs its name here.
  static constexpr std::array<std::string_view, 9> kFormatNames = {
      "ANSI", "PCBoard", "Avatar/0", "UTF-8 ANSI", "BIN",
      "XBin", "ArtWorx", "iCE Draw", "TundraDraw"};
  if (details.format == ArtFormat::ansi) return;
  std::string format(kFormatNames[static_cast<std::size_t>(details.format)]);
  // The loader sets a picture only for image formats; the translated text formats show their bare
  // name.
  if (const TextImage* picture = details.picture.get()) {
    format +=
        ", " + std::to_string(picture->width) + "x" + std::to_string(picture->height) + " cells";
    if (picture->width > Canvas::kMaxColumns)
      format += " (the first " + std::to_string(Canvas::kMaxColumns) + " columns shown)";
    // A palette of 20 entries reads as 4 colours of its own. Only palettes of 16 or fewer reach
    // the comparison below, which bounds how much of kVgaPalette it reads.
    if (picture->palette.size() > 16) {
      format += ", " + std::to_string(picture->palette.size() - 16) + " colours of its own";
    } else if (!std::equal(picture->palette.begin(), picture->palette.end(), kVgaPalette.begin())) {
      format += ", a palette of its own";
    }
    if (picture->font)
      format += ", a font of its own (8x" + std::to_string(picture->font->height) + ", not used)";
    if (picture->fiveTwelveCharacters) format += ", 512 characters (shown as 256)";
  }
  fields.push_back({"Format", format});
  if (details.format == ArtFormat::utf8Ansi)
    fields.push_back(
        {"Characters without a glyph", std::to_string(details.unmappedCharacters) +
                                           (details.unmappedCharacters ? ", drawn as ?" : "")});
}

}  // namespace

std::vector<InfoField> describeArt(const ArtDetails& details, IceColours ice) {
  std::vector<InfoField> fields = {
      {"File", printableText(details.fileName)},
      {"File size",
       std::to_string(details.fileSize) + (details.fileSize == 1 ? " byte" : " bytes")},
  };
  addFormatFields(details, fields);
  // Tests the flag, not the count, so the field can appear with 0 colours.
  if (details.extendedSgrs) {
    const std::size_t own = details.extendedColours.size();
    fields.push_back({"Colours", "256-colour or 24-bit SGRs, " + std::to_string(own) +
                                     (own == 1 ? " colour" : " colours") +
                                     " past the 16 (exact in 24-bit colour, else the nearest)"});
  }
  if (!details.sauce) {
    fields.push_back({"SAUCE", std::string(kNoSauceRecord)});
    // With no record the iCE field appears only when an option was given.
    if (ice != IceColours::asRecorded) fields.push_back({"iCE colours", iceText(false, ice)});
    fields.push_back({"Line ends", lineEndsText(details.lineEnds)});
    return fields;
  }
  const SauceRecord& sauce = *details.sauce;
  const std::vector<InfoField> recorded = {
      {"Title", cp437TextToUtf8(sauce.title)},
      {"Author", cp437TextToUtf8(sauce.author)},
      {"Group", cp437TextToUtf8(sauce.group)},
      {"Date", dateText(sauce.date)},
      {"Type", sauce.typeName()},
      {"Size", sizeText(sauce)},
      {"Font", fontText(sauce)},
      {"iCE colours", iceText(sauce.iceColours(), ice)},
      {"Letter spacing", letterSpacingText(sauce.letterSpacing())},
      {"Aspect ratio", aspectRatioText(sauce.aspectRatio())},
      {"Line ends", lineEndsText(details.lineEnds)},
  };
  fields.insert(fields.end(), recorded.begin(), recorded.end());
  // Names may repeat: each comment line becomes its own "Comment" field.
  for (const std::string& line : sauce.comments)
    fields.push_back({"Comment", cp437TextToUtf8(line)});
  return fields;
}

std::string infoText(const std::vector<InfoField>& fields) {
  std::string text;
  for (const InfoField& field : fields) {
    text.append(field.name).append(":");
    // An empty value, such as a blank title, leaves "Title:" with no trailing space.
    if (!field.value.empty()) text.append(" ").append(field.value);
    text.push_back('\n');
  }
  return text;
}

}  // namespace meriskad
