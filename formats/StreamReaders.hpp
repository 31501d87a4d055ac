#pragma once
// The stream formats: text the console draws as it comes, like ANSI. Each reader turns
// its file into the ANSI bytes the console device reads, code page 437 glyphs and
// sequences; pure, bytes in, bytes out. `limit` caps the bytes made, so a file of short
// repeat codes cannot grow without end.

#include <cstddef>
#include <string>
#include <string_view>

namespace meriskad {

struct TranslatedStream {
  std::string bytes;
  // Characters the file holds that code page 437 has no glyph for, drawn as "?".
  std::size_t unmappedCharacters = 0;
};

// PCBoard: @X with two hex digits sets the colours, @CLS@ clears, @POS:nn@ goes to column
// nn, @@ is an @; everything else, ANSI sequences included, passes through.
TranslatedStream translatePcBoard(std::string_view bytes, std::size_t limit);

// Avatar/0: ^L clears, ^Y repeats a character, ^V starts a command (attribute, blink,
// cursor moves, clear to the end of the line, go to a row and column); everything else
// passes through as ANSI. A byte 26 where a command may start ends the file; inside a
// command it is an argument.
TranslatedStream translateAvatar(std::string_view bytes, std::size_t limit);

// ANSI art saved as UTF-8: each character back to its code page 437 byte.
TranslatedStream translateUtf8(std::string_view bytes, std::size_t limit);

// Whether bytes read as UTF-8 art: every byte above 0x7F is part of a well-formed UTF-8
// character, and box drawing or block characters are among them.
bool looksLikeUtf8Art(std::string_view bytes);

}  // namespace meriskad
