#pragma once
// The formats of the scene's art files, how a file's format is told, and the one entry
// to their readers. Pure: bytes in, a stream of console bytes or a picture of cells out.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "formats/ByteReader.hpp"
#include "formats/StreamReaders.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {

enum class ArtFormat {
  // Streams, drawn through the console as they come.
  ansi,  // ANSI art, plain text, .NFO and .DIZ files
  pcBoard,
  avatar,
  utf8Ansi,
  // Images, whose cells are shown in reading order.
  binaryText,
  xBin,
  artWorx,
  iceDraw,
  tundraDraw,
};

inline constexpr bool isImageFormat(ArtFormat format) {
  return format >= ArtFormat::binaryText;
}

// The names --format takes, one a format: ansi, pcboard, avatar, utf8, bin, xbin, adf,
// idf, tnd. Letter case does not matter.
std::optional<ArtFormat> formatNamed(std::string_view name);
std::string_view nameOf(ArtFormat format);
// All the names, in the order above, for help texts and messages.
std::string_view formatNames();

// What a file says of itself, strongest first: its SAUCE record's data and file type,
// then its name's extension.
struct FormatClues {
  std::optional<std::uint8_t> sauceDataType;
  std::optional<std::uint8_t> sauceFileType;
  std::string_view fileName;
};

// The format the clues name, when they name one: the record when it has a type we read,
// else the extension. Nothing when only the content can tell.
std::optional<ArtFormat> formatFromClues(const FormatClues& clues);

// The format the content shows: an XBin or TundraDraw header, UTF-8 art, PCBoard colour
// codes; ANSI otherwise. `start` is the file's first bytes, as many as there are.
ArtFormat formatFromContent(std::string_view start);

// The image readers' settings beyond the bytes.
struct ImageSettings {
  int width = 0;            // BIN and TundraDraw: 0 takes the format's own default
  bool iceColours = false;  // BIN: the blink bit is a bright background
};

// The default widths: a BIN file that does not say is 160 columns, TundraDraw 80.
inline constexpr int kBinaryTextDefaultWidth = 160;
inline constexpr int kTundraDrawDefaultWidth = 80;

// Reads an image format's bytes; FormatError when they are not what the format says.
TextImage readImage(ArtFormat format, ByteReader& bytes, const ImageSettings& settings);
inline TextImage readImage(ArtFormat format, std::string_view bytes,
                           const ImageSettings& settings) {
  ByteReader reader(bytes);
  return readImage(format, reader, settings);
}

// Translates a stream format's bytes (before the DOS end-of-file mark; Avatar's whole, as
// it finds its own end) to console bytes, at most `limit` of them. ANSI comes back as it is.
TranslatedStream translateStream(ArtFormat format, std::string_view bytes, std::size_t limit);

}  // namespace meriskad
