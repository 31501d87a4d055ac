#pragma once
// meriskad --info --json: what --info tells of one piece as one line of JSON, for indexing
// whole collections. Every text is UTF-8 whatever its bytes were: the record's texts and
// the name through the code page 437 table, the path with U+FFFD for bytes that are not
// UTF-8, so the line is valid JSON for any file.

#include <string>
#include <string_view>

#include "art/ArtDetails.hpp"

namespace meriskad {

// One JSON object without a line end: "name", "file", "size", "format", "sauce" (whether
// there is a record), the record's "title", "author", "group", "date", "file_size",
// "data_type", "file_type", "type", "tinfo", "flags", "font" and "comments" (null without
// a record), and the piece's "width", "height", "ice", "letter_spacing", "aspect_ratio"
// and "line_ends".
[[nodiscard]] std::string infoJson(std::string_view name, std::string_view file,
                                   const ArtDetails& details, IceColours ice);

}  // namespace meriskad
