/*
 * Decides which art format a file has and passes its bytes to the matching reader. formatNamed
 * takes a format's name, formatFromClues goes by the SAUCE record and then the extension, and
 * formatFromContent settles on a format from the first bytes whatever they are. The answer goes to
 * readImage for pictures of cells or to translateStream for console streams, and each throws
 * FormatError when given the other's kind.
 */
#include "formats/ArtFormat.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/FormatError.hpp"
#include "formats/ImageReaders.hpp"

namespace meriskad {
namespace {

struct NamedFormat {
  ArtFormat format;
  std::string_view name;
};

// In the order of ArtFormat, because nameOf uses the enum's value as the index: a new format needs
// its entry at the same place here, and its name in the text of formatNames.
constexpr std::array<NamedFormat, 9> kNames = {{
    {ArtFormat::ansi, "ansi"},
    {ArtFormat::pcBoard, "pcboard"},
    {ArtFormat::avatar, "avatar"},
    {ArtFormat::utf8Ansi, "utf8"},
    {ArtFormat::binaryText, "bin"},
    {ArtFormat::xBin, "xbin"},
    {ArtFormat::artWorx, "adf"},
    {ArtFormat::iceDraw, "idf"},
    {ArtFormat::tundraDraw, "tnd"},
}};

// The extensions that name a format of their own. .ANS, .ASC, .NFO, .DIZ, .TXT and the
// rest are ANSI, which may yet turn out to be UTF-8: the content says.
constexpr std::array<NamedFormat, 9> kExtensions = {{
    {ArtFormat::pcBoard, "pcb"},
    {ArtFormat::avatar, "avt"},
    {ArtFormat::binaryText, "bin"},
    {ArtFormat::xBin, "xb"},
    {ArtFormat::xBin, "xbin"},
    {ArtFormat::artWorx, "adf"},
    {ArtFormat::iceDraw, "idf"},
    {ArtFormat::tundraDraw, "tnd"},
    {ArtFormat::avatar, "avatar"},
}};

// SAUCE's data types and, for character art, file types.
enum SauceDataType : std::uint8_t { character = 1, binaryText = 5, xBin = 6 };
enum SauceCharacterType : std::uint8_t { pcBoard = 4, avatar = 5, tundraDraw = 8 };

bool sameLetters(std::string_view a, std::string_view b) {
  // With both ends given, std::equal is false for unequal lengths, so "xb" does not match "xbin".
  // The casts matter because std::tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<ArtFormat> formatFromRecord(std::uint8_t dataType, std::uint8_t fileType) {
  switch (dataType) {
    case binaryText:
      return ArtFormat::binaryText;
    case xBin:
      return ArtFormat::xBin;
    case character:
      if (fileType == pcBoard) return ArtFormat::pcBoard;
      if (fileType == avatar) return ArtFormat::avatar;
      if (fileType == tundraDraw) return ArtFormat::tundraDraw;
      // ASCII and ANSi may still be UTF-8: only the content tells.
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<ArtFormat> formatFromExtension(std::string_view fileName) {
  // The directory goes first, so a dot in it is not taken for an extension: "art.xb/readme" leaves
  // "readme", which has no dot and names nothing.
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view base =
      slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = base.substr(dot + 1);
  for (const NamedFormat& known : kExtensions) {
    if (sameLetters(extension, known.name)) return known.format;
  }
  return std::nullopt;
}

bool hexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool hasPcBoardColours(std::string_view bytes) {
  for (std::size_t at = bytes.find("@X"); at != std::string_view::npos;
       at = bytes.find("@X", at + 1)) {
    // Both hex digits must lie within the bytes, so an "@X1" at the very end does not count; a
    // failed match resumes one byte on.
    if (at + 3 < bytes.size() && hexDigit(bytes[at + 2]) && hexDigit(bytes[at + 3])) return true;
  }
  return false;
}

}  // namespace

std::optional<ArtFormat> formatNamed(std::string_view name) {
  for (const NamedFormat& known : kNames)
    if (sameLetters(name, known.name)) return known.format;
  return std::nullopt;
}

std::string_view nameOf(ArtFormat format) {
  return kNames[static_cast<std::size_t>(format)].name;
}

std::string_view formatNames() {
  return "ansi, pcboard, avatar, utf8, bin, xbin, adf, idf, tnd";
}

std::optional<ArtFormat> formatFromClues(const FormatClues& clues) {
  if (clues.sauceDataType) {
    // A missing file type counts as 0, which matches none of the character types. Data types
    // outside the three fall through to the extension.
    if (auto format = formatFromRecord(*clues.sauceDataType, clues.sauceFileType.value_or(0)))
      return format;
    // A record that says character art of a kind we draw as ANSI settles it, whatever the name.
    if (*clues.sauceDataType == character) return std::nullopt;
  }
  return formatFromExtension(clues.fileName);
}

ArtFormat formatFromContent(std::string_view start) {
  // The fixed headers are tried first, then UTF-8 before PCBoard, so UTF-8 art that holds an @X1F
  // stays UTF-8. BIN, ADF, IDF and Avatar are never the answer here: they have to come from a name
  // or a clue.
  if (start.starts_with("XBIN\x1a")) return ArtFormat::xBin;
  if (start.starts_with("\x18TUNDRA24")) return ArtFormat::tundraDraw;
  if (looksLikeUtf8Art(start)) return ArtFormat::utf8Ansi;
  // PCBoard screens carry no escape sequences of their own as a rule; art that has both
  // is ANSI that happens to hold an @X.
  if (start.find('\x1b') == std::string_view::npos && hasPcBoardColours(start))
    return ArtFormat::pcBoard;
  return ArtFormat::ansi;
}

TextImage readImage(ArtFormat format, ByteReader& bytes, const ImageSettings& settings) {
  switch (format) {
    case ArtFormat::binaryText:
      // A width of 0 or less takes the default; XBin, ADF and IDF get no width from the settings.
      return readBinaryText(bytes, settings.width > 0 ? settings.width : kBinaryTextDefaultWidth,
                            settings.iceColours);
    case ArtFormat::xBin:
      return readXBin(bytes);
    case ArtFormat::artWorx:
      return readArtWorx(bytes);
    case ArtFormat::iceDraw:
      return readIceDraw(bytes);
    case ArtFormat::tundraDraw:
      return readTundraDraw(bytes, settings.width > 0 ? settings.width : kTundraDrawDefaultWidth);
    default:
      throw FormatError("not an image format");
  }
}

TranslatedStream translateStream(ArtFormat format, std::string_view bytes, std::size_t limit) {
  switch (format) {
    case ArtFormat::pcBoard:
      return translatePcBoard(bytes, limit);
    case ArtFormat::avatar:
      return translateAvatar(bytes, limit);
    case ArtFormat::utf8Ansi:
      return translateUtf8(bytes, limit);
    case ArtFormat::ansi:
      // substr stops at the end of shorter input, so a limit past it returns the bytes whole.
      return {std::string(bytes.substr(0, limit)), 0};
    default:
      throw FormatError("not a stream format");
  }
}

}  // namespace meriskad
