/*
 * Turns what a load or inspection found out about one piece into a single JSON object, returned as
 * a string without a line end, which the caller adds. Members go into one growing line in call
 * order, so the order of the calls is the order of the output. The set of keys is the same for
 * every piece: a value that is not known is written as null and not left out.
 */
#include "app/InfoJson.hpp"

#include <optional>

#include "art/ArtInfo.hpp"
#include "export/Asciicast.hpp"
#include "screens/ArtReplay.hpp"

namespace meriskad {

namespace {

// A JSON object written member by member, in the order added.
class JsonLine {
 public:
  void text(std::string_view key, std::string_view value) { raw(key, jsonString(value)); }
  void number(std::string_view key, std::uint64_t value) { raw(key, std::to_string(value)); }
  void boolean(std::string_view key, bool value) { raw(key, value ? "true" : "false"); }
  void null(std::string_view key) { raw(key, "null"); }
  // The cast to an unsigned type needs a value that is not negative: -1 would come out as
  // 18446744073709551615.
  template <typename T>
  void numberOrNull(std::string_view key, const std::optional<T>& value) {
    if (value) {
      number(key, static_cast<std::uint64_t>(*value));
    } else {
      null(key);
    }
  }
  // The value goes in as it stands, so it must already be valid JSON; only the key is quoted here.
  // A line longer than its opening brace already holds a member, which is when a comma is due.
  void raw(std::string_view key, std::string_view value) {
    line_ += line_.size() > 1 ? ", " : "";
    line_ += jsonString(key) + ": " + std::string(value);
  }
  std::string done() const { return line_ + "}"; }

 private:
  std::string line_ = "{";
};

// The date must be present, as it is read unchecked; the caller tests it first. Year 1994, month
// 3, day 7 gives 1994-03-07. The min stops the unsigned subtraction from wrapping when a number
// has more digits than the width, and such a number is kept whole.
std::string dateText(const std::optional<SauceDate>& date) {
  const auto digits = [](int n, std::size_t width) {
    std::string text = std::to_string(n);
    return std::string(width - std::min(width, text.size()), '0') + text;
  };
  return digits(date->year, 4) + "-" + digits(date->month, 2) + "-" + digits(date->day, 2);
}

// Gives finished JSON for raw(), which is why the words carry their own quotes while 8 and 9 stay
// bare numbers.
std::string_view spacingName(LetterSpacing spacing) {
  switch (spacing) {
    case LetterSpacing::eightPixels:
      return "8";
    case LetterSpacing::ninePixels:
      return "9";
    case LetterSpacing::invalid:
      return "\"invalid\"";
    case LetterSpacing::unspecified:
      break;
  }
  return "null";
}

std::string_view aspectName(AspectRatio aspect) {
  switch (aspect) {
    case AspectRatio::legacyStretch:
      return "\"stretched\"";
    case AspectRatio::square:
      return "\"square\"";
    case AspectRatio::invalid:
      return "\"invalid\"";
    case AspectRatio::unspecified:
      break;
  }
  return "null";
}

void addRecord(JsonLine& json, const std::optional<SauceRecord>& sauce) {
  json.boolean("sauce", sauce.has_value());
  if (!sauce) {
    // These keys must match, in name and order, those written below for a record that exists.
    for (const std::string_view key : {"title", "author", "group", "date", "file_size", "data_type",
                                       "file_type", "type", "tinfo", "flags", "font", "comments"})
      json.null(key);
    return;
  }
  json.text("title", cp437TextToUtf8(sauce->title));
  json.text("author", cp437TextToUtf8(sauce->author));
  json.text("group", cp437TextToUtf8(sauce->group));
  if (sauce->date) {
    json.text("date", dateText(sauce->date));
  } else {
    json.null("date");
  }
  json.number("file_size", sauce->originalFileSize);
  json.number("data_type", sauce->dataType);
  json.number("file_type", sauce->fileType);
  json.text("type", sauce->typeName());
  std::string tinfo = "[";
  for (const std::uint16_t value : sauce->typeInfo)
    tinfo += (tinfo.size() > 1 ? ", " : "") + std::to_string(value);
  json.raw("tinfo", tinfo + "]");
  json.number("flags", sauce->flags);
  if (sauce->fontName.empty()) {
    json.null("font");
  } else {
    json.text("font", cp437TextToUtf8(sauce->fontName));
  }
  std::string comments = "[";
  for (const std::string& line : sauce->comments)
    comments += (comments.size() > 1 ? ", " : "") + jsonString(cp437TextToUtf8(line));
  json.raw("comments", comments + "]");
}

}  // namespace

std::string infoJson(std::string_view name, std::string_view file, const ArtDetails& details,
                     IceColours ice) {
  JsonLine json;
  json.text("name", cp437TextToUtf8(name));
  // Unlike the name, the path is not converted from code page 437.
  json.text("file", file);
  json.number("size", details.fileSize);
  json.text("format", nameOf(details.format));
  addRecord(json, details.sauce);
  const ArtSize size = artSizeOf(details);
  json.numberOrNull("width", size.width);
  json.numberOrNull("height", size.height);
  // The setting after the choice and the art's record are both weighed, not the record's flag
  // alone.
  json.boolean("ice", replayModesFor(details, ice).iceColours());
  json.raw("letter_spacing",
           details.sauce ? spacingName(details.sauce->letterSpacing()) : std::string_view("null"));
  json.raw("aspect_ratio",
           details.sauce ? aspectName(details.sauce->aspectRatio()) : std::string_view("null"));
  json.text("line_ends", details.lineEnds == LineEnds::lineFeedOnly ? "lf" : "dos");
  return json.done();
}

}  // namespace meriskad
