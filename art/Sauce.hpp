#pragma once
// SAUCE, the record that art editors append to a file: title, author, group, date, the
// picture's size in characters, its font and how it wants to be shown (iCE colours,
// letter spacing, aspect ratio), and an optional block of comment lines before it.
// Pure: it reads bytes the caller hands over and never touches a file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad {

inline constexpr std::size_t kSauceRecordSize = 128;
inline constexpr std::size_t kSauceCommentLineSize = 64;
inline constexpr std::size_t kSauceCommentHeaderSize = 5;  // "COMNT"
inline constexpr std::size_t kSauceMaxComments = 255;
// The most bytes from a file's end that the record and a full comment block can take.
inline constexpr std::size_t kSauceTailSize =
    kSauceRecordSize + kSauceCommentHeaderSize + kSauceMaxComments * kSauceCommentLineSize;

enum class LetterSpacing { unspecified, eightPixels, ninePixels, invalid };
enum class AspectRatio { unspecified, legacyStretch, square, invalid };

struct SauceDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const SauceDate&, const SauceDate&) = default;
};

struct SauceRecord {
  // Texts are code page 437 bytes with their padding of blanks and NULs trimmed.
  std::string title;
  std::string author;
  std::string group;
  std::optional<SauceDate> date;  // absent when the field is blank or not a date
  std::uint32_t originalFileSize = 0;
  std::uint8_t dataType = 0;
  std::uint8_t fileType = 0;
  std::array<std::uint16_t, 4> typeInfo{};  // TInfo1-4
  std::uint8_t flags = 0;                   // TFlags
  std::string fontName;                     // TInfoS
  std::vector<std::string> comments;

  // Character art (ASCII, ANSi, ANSiMation) or binary text: the kinds whose flags and
  // font name mean what the accessors below say.
  bool describesTextMode() const;
  bool iceColours() const;
  LetterSpacing letterSpacing() const;
  AspectRatio aspectRatio() const;
  // The picture's size in characters, where the record gives it (0 counts as not given).
  std::optional<int> width() const;
  std::optional<int> height() const;
  // The data and file type in words: "ANSi", "ASCII", "Binary text", ...
  std::string typeName() const;
};

// What the end of a file says: its record, if it has a sound one, and how many bytes
// come before the record and its comment block, which is where the art must end.
struct SauceScan {
  std::optional<SauceRecord> record;
  std::uint64_t artEnd = 0;
};

// `tail` is the last min(fileSize, kSauceTailSize) bytes of a file of fileSize bytes (more
// is fine: only its end is looked at). A comment block that is missing or would start
// before the file is ignored, the record kept.
SauceScan findSauce(std::string_view tail, std::uint64_t fileSize);
// The same for a whole file in memory.
inline SauceScan findSauce(std::string_view file) {
  return findSauce(file, file.size());
}

}  // namespace meriskad
