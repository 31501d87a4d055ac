#include "bench/support/ColourFloor.hpp"

#include <array>
#include <string>
#include <vector>

namespace meriskad::bench {
namespace {

// A colour as the transcript sets it: the parameters after 38;2 or 48;2, or none known.
using Colour = std::string;

// One of the pen's two colours, and whether a drawn cell has shown it since it was set.
struct Slot {
  Colour colour;
  std::size_t bytes = 0;  // the SGR bytes that set it
  bool seen = true;
};

struct Pen {
  Slot foreground, background;
  bool reverse = false;
};

bool isBlankGlyph(std::string_view glyph) {
  return glyph == " " || glyph == "\xc2\xa0";
}

// The parameters of an SGR, split at ';'.
std::vector<std::string_view> split(std::string_view parameters) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semicolon = parameters.find(';', from);
    parts.push_back(parameters.substr(from, semicolon - from));
    if (semicolon == std::string_view::npos) return parts;
    from = semicolon + 1;
  }
}

void applySgr(Pen& pen, std::string_view parameters, std::size_t& unseen) {
  const auto replace = [&](Slot& slot, Colour colour, std::size_t bytes) {
    if (!slot.seen) unseen += slot.bytes;
    slot = Slot{std::move(colour), bytes, false};
  };
  const std::vector<std::string_view> parts = split(parameters);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view p = parts[i];
    if (p.empty() || p == "0") {
      replace(pen.foreground, {}, 0);
      replace(pen.background, {}, 0);
      pen.foreground.seen = pen.background.seen = true;
      pen.reverse = false;
    } else if (p == "7") {
      pen.reverse = true;
    } else if (p == "27") {
      pen.reverse = false;
    } else if ((p == "38" || p == "48") && i + 4 < parts.size() && parts[i + 1] == "2") {
      Colour colour;
      for (std::size_t k = i + 2; k <= i + 4; ++k)
        colour.append(parts[k]).push_back(';');
      replace(p == "38" ? pen.foreground : pen.background, colour, 5 + colour.size());
      i += 4;
    }
  }
}

}  // namespace

ColourCost colourCost(std::string_view transcript) {
  ColourCost cost;
  Pen pen;
  Colour floorForeground, floorBackground;
  const auto drawn = [&](bool blank) {
    Slot& glyphSlot = pen.reverse ? pen.background : pen.foreground;
    Slot& groundSlot = pen.reverse ? pen.foreground : pen.background;
    if (!blank) glyphSlot.seen = true;
    groundSlot.seen = true;
    const Colour& shownForeground = glyphSlot.colour;
    const Colour& shownBackground = groundSlot.colour;
    std::size_t bytes = 0;
    if (!blank && shownForeground != floorForeground) {
      bytes += 5 + shownForeground.size();  // ";38;2" and "r;g;b;", the last ';' for the 'm'
      floorForeground = shownForeground;
    }
    if (shownBackground != floorBackground) {
      bytes += 5 + shownBackground.size();
      floorBackground = shownBackground;
    }
    if (bytes > 0) cost.floorBytes += bytes + 1;  // ESC [ less the first ';'
  };
  std::size_t i = 0;
  while (i < transcript.size()) {
    const unsigned char byte = static_cast<unsigned char>(transcript[i]);
    if (byte == 0x1b && i + 1 < transcript.size() && transcript[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < transcript.size() && !(transcript[end] >= 0x40 && transcript[end] <= 0x7e))
        ++end;
      if (end == transcript.size()) break;
      const std::string_view parameters = transcript.substr(i + 2, end - i - 2);
      if (transcript[end] == 'm') {
        cost.sgrBytes += end + 1 - i;
        applySgr(pen, parameters, cost.unseenBytes);
      } else if (transcript[end] == 'X') {
        drawn(true);  // ECH blanks in the background set
      }
      i = end + 1;
    } else if (byte == 0x1b) {
      // OSC, ESC M and the like: up to the end of an OSC, or the one byte after ESC.
      if (i + 1 < transcript.size() && transcript[i + 1] == ']') {
        const std::size_t end = transcript.find("\x1b\\", i);
        i = end == std::string_view::npos ? transcript.size() : end + 2;
      } else {
        i += 2;
      }
    } else if (byte < 0x20) {
      ++i;  // CR, LF, BS, BEL
    } else {
      const std::size_t length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
      drawn(isBlankGlyph(transcript.substr(i, length)));
      i += length;
    }
  }
  return cost;
}

}  // namespace meriskad::bench
