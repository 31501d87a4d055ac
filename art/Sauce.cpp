/*
 * Finds a SAUCE record at the very end of a file, decodes it, and works out where the art before
 * it stops. findSauce checks the length and the id before parseRecord runs, and the fixed offsets
 * and unchecked byte reads rely on that. parseRecord keeps the type, flag and size fields raw; the
 * SauceRecord methods interpret them on each call, since their meaning depends on the data type. A
 * value that is absent or does not apply comes back as nullopt or as unspecified, not as an error.
 */
#include "art/Sauce.hpp"

#include <algorithm>

namespace meriskad {
namespace {

// The id and the version digits are compared as one string, so a record with another version
// counts as no record.
constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";

// Field offsets inside the 128-byte record.
constexpr std::size_t kTitle = 7, kTitleSize = 35;
constexpr std::size_t kAuthor = 42, kAuthorSize = 20;
constexpr std::size_t kGroup = 62, kGroupSize = 20;
constexpr std::size_t kDate = 82, kDateSize = 8;
constexpr std::size_t kFileSize = 90;
constexpr std::size_t kDataType = 94, kFileType = 95;
constexpr std::size_t kTypeInfo = 96;
constexpr std::size_t kCommentCount = 104;
constexpr std::size_t kFlags = 105;
constexpr std::size_t kFontName = 106, kFontNameSize = 22;

enum DataType : std::uint8_t { character = 1, binaryText = 5, xBin = 6 };
enum CharacterFileType : std::uint8_t {
  ascii = 0,
  ansi = 1,
  ansiMation = 2,
  rip = 3,
  pcBoard = 4,
  avatar = 5,
  html = 6,
  source = 7,
  tundraDraw = 8
};

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  // char may be signed; without the cast a byte of 0x80 or more would turn negative and set the
  // high bits of the numbers built from it.
  return static_cast<std::uint8_t>(bytes[at]);
}

std::uint16_t littleEndian16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8);
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
  // Each half is widened to unsigned 32 bits before the shift, so a high half of 0x8000 or more
  // does not overflow an int.
  return static_cast<std::uint32_t>(littleEndian16(bytes, at)) |
         static_cast<std::uint32_t>(littleEndian16(bytes, at + 2)) << 16;
}

// Editors pad with blanks or NULs, some both; a NUL ends the text like a C string.
std::string trimmedText(std::string_view field) {
  // The cut at the NUL comes before the blanks are trimmed, so `AB`, two blanks and then NULs
  // gives `AB`.
  field = field.substr(0, field.find('\0'));
  const std::size_t end = field.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int number(std::string_view digits) {
  int value = 0;
  for (const char c : digits)
    value = value * 10 + (c - '0');
  return value;
}

// CCYYMMDD, every character a digit, the month and day in their ranges.
std::optional<SauceDate> parseDate(std::string_view field) {
  // Has to come first, because number() subtracts '0' from whatever character it is given. A field
  // of blanks or NULs ends here without a date.
  if (!std::all_of(field.begin(), field.end(), isDigit)) return std::nullopt;
  const SauceDate date{number(field.substr(0, 4)), number(field.substr(4, 2)),
                       number(field.substr(6, 2))};
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  return date;
}

SauceRecord parseRecord(std::string_view record) {
  SauceRecord sauce;
  sauce.title = trimmedText(record.substr(kTitle, kTitleSize));
  sauce.author = trimmedText(record.substr(kAuthor, kAuthorSize));
  sauce.group = trimmedText(record.substr(kGroup, kGroupSize));
  sauce.date = parseDate(record.substr(kDate, kDateSize));
  sauce.originalFileSize = littleEndian32(record, kFileSize);
  sauce.dataType = byteAt(record, kDataType);
  sauce.fileType = byteAt(record, kFileType);
  for (std::size_t i = 0; i < sauce.typeInfo.size(); ++i)
    sauce.typeInfo[i] = littleEndian16(record, kTypeInfo + 2 * i);
  sauce.flags = byteAt(record, kFlags);
  sauce.fontName = trimmedText(record.substr(kFontName, kFontNameSize));
  return sauce;
}

// Zero in a size field means that no size was given, so callers never see a width or height of 0.
std::optional<int> given(std::uint16_t value) {
  return value == 0 ? std::nullopt : std::optional<int>(value);
}

// TInfo1 and TInfo2, the width and the height in characters, for the types that have them.
std::optional<int> characterSize(const SauceRecord& sauce, std::size_t field) {
  // XBin has its size in these fields whatever the file type; for character data it depends on the
  // file type, and RIPscrip, HTML and Source have none.
  if (sauce.dataType == xBin) return given(sauce.typeInfo[field]);
  if (sauce.dataType != character) return std::nullopt;
  switch (sauce.fileType) {
    case ascii:
    case ansi:
    case ansiMation:
    case pcBoard:
    case avatar:
    case tundraDraw:
      return given(sauce.typeInfo[field]);
    default:
      return std::nullopt;
  }
}

}  // namespace

// Guards the flag readers below: for other data types the flags byte is not interpreted at all.
bool SauceRecord::describesTextMode() const {
  if (dataType == binaryText) return true;
  return dataType == character && (fileType == ascii || fileType == ansi || fileType == ansiMation);
}

bool SauceRecord::iceColours() const {
  return describesTextMode() && (flags & 0x01) != 0;
}

LetterSpacing SauceRecord::letterSpacing() const {
  if (!describesTextMode()) return LetterSpacing::unspecified;
  // Bit 0 is iCE colours, bits 1 and 2 the letter spacing, bits 3 and 4 the aspect ratio. Flags of
  // 0x13 thus mean iCE colours on, spacing 1 (eight pixels) and aspect 2 (square).
  switch ((flags >> 1) & 0x03) {
    case 0:
      return LetterSpacing::unspecified;
    case 1:
      return LetterSpacing::eightPixels;
    case 2:
      return LetterSpacing::ninePixels;
    default:
      return LetterSpacing::invalid;
  }
}

AspectRatio SauceRecord::aspectRatio() const {
  if (!describesTextMode()) return AspectRatio::unspecified;
  switch ((flags >> 3) & 0x03) {
    case 0:
      return AspectRatio::unspecified;
    case 1:
      return AspectRatio::legacyStretch;
    case 2:
      return AspectRatio::square;
    default:
      return AspectRatio::invalid;
  }
}

std::optional<int> SauceRecord::width() const {
  // Binary text has no TInfo: its width in characters is twice the file type.
  if (dataType == binaryText) return given(static_cast<std::uint16_t>(fileType * 2));
  return characterSize(*this, 0);
}

std::optional<int> SauceRecord::height() const {
  return characterSize(*this, 1);
}

std::string SauceRecord::typeName() const {
  static constexpr std::array<std::string_view, 9> kCharacterTypes = {
      "ASCII",  "ANSi", "ANSiMation", "RIPscrip",  "PCBoard",
      "Avatar", "HTML", "Source",     "TundraDraw"};
  static constexpr std::array<std::string_view, 9> kDataTypes = {
      "None",        "Character", "Bitmap",  "Vector",    "Audio",
      "Binary text", "XBin",      "Archive", "Executable"};
  // A character file type past the table falls through to the data type's name, so file type 12
  // reads "Character".
  if (dataType == character && fileType < kCharacterTypes.size())
    return std::string(kCharacterTypes[fileType]);
  if (dataType < kDataTypes.size()) return std::string(kDataTypes[dataType]);
  return "Unknown (" + std::to_string(dataType) + ")";
}

SauceScan findSauce(std::string_view tail, std::uint64_t fileSize) {
  // A size smaller than the tail is raised to the tail's length, so the subtractions from artEnd
  // below cannot wrap under zero.
  fileSize = std::max<std::uint64_t>(fileSize, tail.size());
  SauceScan scan{std::nullopt, fileSize};
  if (tail.size() < kSauceRecordSize) return scan;
  const std::string_view record = tail.substr(tail.size() - kSauceRecordSize);
  if (record.substr(0, kRecordId.size()) != kRecordId) return scan;
  scan.record = parseRecord(record);
  // Set before the comment block is looked at, so a bad block costs only the comments: the record
  // still stands and its 128 bytes stay out of the art.
  scan.artEnd = fileSize - kSauceRecordSize;

  // The comment block sits right before the record; a count that reaches past the start
  // of the file, or a block without its header, is no block.
  const std::size_t count = byteAt(record, kCommentCount);
  if (count == 0) return scan;
  // Two comments take 5 + 2 * 64 = 133 bytes. In a file of 10000 bytes the art then ends at 10000
  // - 128 - 133 = 9739.
  const std::size_t blockSize = kSauceCommentHeaderSize + count * kSauceCommentLineSize;
  const std::size_t before = tail.size() - kSauceRecordSize;
  // Measured against the tail, not the whole file, so the caller has to pass enough of it: 255
  // comments and the record need 16453 bytes.
  if (blockSize > before) return scan;
  const std::string_view block = tail.substr(before - blockSize, blockSize);
  if (block.substr(0, kCommentId.size()) != kCommentId) return scan;
  for (std::size_t i = 0; i < count; ++i) {
    scan.record->comments.push_back(trimmedText(
        block.substr(kSauceCommentHeaderSize + i * kSauceCommentLineSize, kSauceCommentLineSize)));
  }
  scan.artEnd -= blockSize;
  return scan;
}

}  // namespace meriskad
