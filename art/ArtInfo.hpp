#pragma once
// What the viewer tells of an art file: its SAUCE fields in words, the file's name and
// size, and how it is replayed. The same fields feed the end menu's information box and
// `meriskad --info`. Pure: no I/O.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/ArtDetails.hpp"

namespace meriskad {

inline constexpr std::string_view kNoSauceRecord = "No SAUCE record";

// One "Name: value" line. Both are UTF-8 that is safe to print: the record's texts come
// through the code page 437 table, and the file name's bytes that are not printable
// UTF-8 are written as \xNN.
struct InfoField {
  std::string name;
  std::string value;
  friend bool operator==(const InfoField&, const InfoField&) = default;
};

// The fields in the order shown; `ice` says whether the command line overrules the record.
std::vector<InfoField> describeArt(const ArtDetails& details, IceColours ice);

// The fields as plain "Name: value" lines, each ending in a line feed.
std::string infoText(const std::vector<InfoField>& fields);

// The picture's size in characters as far as the file tells: an image format's own, else
// what its SAUCE record says.
struct ArtSize {
  std::optional<int> width;
  std::optional<int> height;
};
ArtSize artSizeOf(const ArtDetails& details);

// Code page 437 text as UTF-8, every byte through the one table: control bytes are glyphs.
std::string cp437TextToUtf8(std::string_view text);

}  // namespace meriskad
