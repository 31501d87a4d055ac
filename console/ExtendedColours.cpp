#include "console/ExtendedColours.hpp"

#include <algorithm>

namespace meriskad {
namespace {

// Whether `art` has a 38 or a 48 with a colour after it ("38;", "48;", "38:", "48:"): one
// pass from one '8' to the next, rarer in art than the 3s and 4s of every colour.
bool mayHoldExtendedColours(std::string_view art) {
  for (std::size_t at = art.find('8', 1); at != std::string_view::npos && at + 1 < art.size();
       at = art.find('8', at + 1)) {
    const char before = art[at - 1];
    const char after = art[at + 1];
    if ((before == '3' || before == '4') && (after == ';' || after == ':')) return true;
  }
  return false;
}

constexpr int kIndexed = 5;
constexpr int kDirect = 2;

std::uint8_t channel(const CsiSequence& sequence, std::size_t index) {
  return static_cast<std::uint8_t>(std::min(sequence.param(index, 0), 255));
}

std::optional<ExtendedColour> fromIndex(bool background, int number) {
  if (number < 0 || number > 255) return std::nullopt;
  if (number < 16) return ExtendedColour{background, number, {}};
  return ExtendedColour{background, std::nullopt, xtermColour(number)};
}

}  // namespace

Rgb xtermColour(int number) {
  if (number >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (number - 232));
    return {grey, grey, grey};
  }
  const int cube = number - 16;
  const auto level = [](int step) {
    return static_cast<std::uint8_t>(step == 0 ? 0 : 55 + 40 * step);
  };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

std::optional<ExtendedColour> extendedColourAt(const CsiSequence& sequence, std::size_t& index) {
  const int parameter = sequence.param(index, 0);
  if (parameter != 38 && parameter != 48) return std::nullopt;
  const bool background = parameter == 48;
  const std::size_t first = index + 1;
  if (sequence.isSubParameter(first)) {
    // The colon form: the sub-parameters are this colour's and no more.
    std::size_t last = first;
    while (sequence.isSubParameter(last + 1))
      ++last;
    index = last;
    const std::size_t count = last - first + 1;
    switch (sequence.param(first, -1)) {
      case kIndexed:
        if (count < 2) return std::nullopt;
        return fromIndex(background, sequence.param(first + 1, -1));
      case kDirect: {
        if (count < 4) return std::nullopt;
        // With a colour space ("2::R:G:B", "2:0:R:G:B") or without one ("2:R:G:B").
        const std::size_t red = count >= 5 ? first + 2 : first + 1;
        return ExtendedColour{
            background,
            std::nullopt,
            {channel(sequence, red), channel(sequence, red + 1), channel(sequence, red + 2)}};
      }
      default:
        return std::nullopt;
    }
  }
  switch (sequence.param(first, -1)) {
    case kIndexed:
      index = std::min(first + 1, sequence.count - 1);
      if (first + 1 >= sequence.count) return std::nullopt;
      return fromIndex(background, sequence.param(first + 1, -1));
    case kDirect:
      index = std::min(first + 3, sequence.count - 1);
      if (first + 3 >= sequence.count) return std::nullopt;
      return ExtendedColour{background,
                            std::nullopt,
                            {channel(sequence, first + 1), channel(sequence, first + 2),
                             channel(sequence, first + 3)}};
    default:
      // A 38 or 48 with nothing known after it: the rest of the SGR cannot be read.
      index = sequence.count;
      return std::nullopt;
  }
}

namespace {

class ColourCollector final : public AnsiHandler {
 public:
  ArtColours found;

  void print(std::string_view) override {}
  void execute(std::uint8_t) override {}
  void csiDispatch(const CsiSequence& sequence) override {
    if (sequence.key != csiKey('m')) return;
    for (std::size_t i = 0; i < sequence.count; ++i) {
      const std::size_t at = i;
      const std::optional<ExtendedColour> colour = extendedColourAt(sequence, i);
      if (i != at || colour) found.extendedSgrs = true;
      if (!colour || colour->ansi) continue;
      std::vector<Rgb>& colours = found.colours;
      if (colours.size() < ColourTable::kMaxColours - kVgaPalette.size() &&
          std::find(colours.begin(), colours.end(), colour->rgb) == colours.end())
        colours.push_back(colour->rgb);
    }
  }
};

}  // namespace

ArtColours extendedColoursIn(std::string_view art) {
  // Most art has none: a look for the parameters' bytes spares it a parse of the whole.
  if (!mayHoldExtendedColours(art)) return {};
  AnsiParser parser;
  ColourCollector collector;
  parser.advance(collector, art);
  return collector.found;
}

ColourTable withExtendedColours(const std::vector<Rgb>& colours) {
  std::vector<Rgb> all(kVgaPalette.begin(), kVgaPalette.end());
  all.insert(all.end(), colours.begin(), colours.end());
  return ColourTable(all);
}

}  // namespace meriskad
