// Bytes on the wire: a whole replay of each corpus file through the real console and
// renderer, in each colour mode, counted against the art's own bytes and against the
// passthrough: the art sent as it is, as `iconv` and `cat` would send it (every byte from
// 128 up as its UTF-8 glyph, the art's own sequences passed on unchecked).
//   wire_bytes [--save=DIR]
// --save writes every replay's bytes to DIR/FILE.SETTING, so that two builds' bytes can be
// compared byte for byte (`diff -r`) after a change that should send the same.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "bench/support/ColourFloor.hpp"
#include "bench/support/MemoryPlatform.hpp"
#include "console/Console.hpp"
#include "console/Renderer.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"

namespace {

using namespace meriskad;
namespace mb = meriskad::bench;

// A terminal wider and taller than the picture: each scroll resets the pen first there,
// so the new rows beside the picture are blanked in the terminal's own colours.
constexpr TerminalSize kLargerTerminal{40, 120};
// Smaller terminals: row 25 on the last row, a window onto the rows above that follows the art.
constexpr TerminalSize kXtermTerminal{24, 80};
constexpr TerminalSize kSmallTerminal{20, 60};

// What vt100's entry lacks (ECH, bce), and a terminal that lacks scrolling regions too.
constexpr TerminalAbilities kVt100{false, false, true, true};
constexpr TerminalAbilities kNoRegions{false, false, false, true};

// Where --save puts each replay's bytes, and the name of the file being replayed.
std::optional<std::filesystem::path> gSaveFolder;
std::string gFileName = "start";

std::size_t replayBytes(const RecordTable& table, ColourMode mode, TerminalSize size = {25, 80},
                        TerminalAbilities abilities = {},
                        PaletteSetting palette = PaletteSetting::left,
                        std::string* transcript = nullptr) {
  mb::MemoryPlatform platform(gSaveFolder || transcript ? mb::MemoryPlatform::Sink::keep
                                                        : mb::MemoryPlatform::Sink::count);
  platform.setTerminalSize(size);
  platform.setTerminalAbilities(abilities);
  Console console(platform, WireColours{mode, palette});
  PaceValue pace;
  const std::size_t before = platform.bytesWritten();
  if (replayArt(console, table, pace) != PassOutcome::completed) std::abort();
  if (gSaveFolder) {
    // Every setting this tool replays in gets a name of its own.
    const std::string setting = std::string(mode == ColourMode::trueColour ? "tc" : "16c") +
                                (palette == PaletteSetting::osc ? "-palette" : "") + "-" +
                                std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                                (abilities == TerminalAbilities{} ? "" : "-") +
                                (abilities == kVt100       ? "vt100"
                                 : abilities == kNoRegions ? "noregions"
                                                           : "");
    std::ofstream(*gSaveFolder / (gFileName + "." + setting), std::ios::binary) << platform.kept();
  }
  if (transcript) *transcript = platform.kept();
  return platform.bytesWritten() - before;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ratio(std::size_t a, std::size_t b) {
  return static_cast<double>(a) / static_cast<double>(b);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view save = "--save=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(save)) {
    gSaveFolder = std::string_view(argv[1]).substr(save.size());
    std::filesystem::create_directories(*gSaveFolder);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: wire_bytes [--save=DIR]\n");
    return 2;
  }
  const std::vector<mb::CorpusFile> corpus = mb::requireCorpus();
  // A record that draws nothing: what remains is what every pass costs before the art.
  const std::size_t startBytes = replayBytes(splitIntoRecords("\x1b"), ColourMode::sixteen);
  std::printf("%-44s %7s %7s %8s %8s %8s %7s %7s %7s %7s\n", "file", "art B", "pass B", "16c B",
              "tc B", "pal B", "16c/x", "16c/pas", "tc/pas", "pal/16c");
  std::vector<double> sixteenPerArt, sixteenPerPass, truePerArt, truePerPass, passPerArt;
  std::size_t totalArt = 0, totalPass = 0, totalSixteen = 0, totalTrue = 0, totalPalette = 0;
  std::vector<double> palettePerSixteen;
  std::size_t totalSixteenLarger = 0, totalTrueLarger = 0;
  std::size_t totalSixteenXterm = 0, totalSixteenSmall = 0;
  std::size_t totalSixteenVt100 = 0, totalTrueVt100 = 0, totalSixteenNoRegions = 0,
              totalTrueNoRegions = 0;
  std::size_t trueOverArt = 0, sixteenOverPass = 0;
  std::size_t totalSgr = 0, totalFloor = 0, totalUnseen = 0;
  std::vector<double> truePerSixteen, trueFloorPerSixteen;
  for (const mb::CorpusFile& file : corpus) {
    const std::string_view art = mb::artBytes(file.bytes);
    const RecordTable table = splitIntoRecords(art);
    if (table.count() == 0) continue;
    gFileName = file.name;
    const std::size_t pass = mb::passthroughUtf8(art).size();
    const std::size_t sixteen = replayBytes(table, ColourMode::sixteen);
    std::string transcript;
    const std::size_t full =
        replayBytes(table, ColourMode::trueColour, {25, 80}, {}, PaletteSetting::left, &transcript);
    const mb::ColourCost cost = mb::colourCost(transcript);
    totalSgr += cost.sgrBytes;
    totalFloor += cost.floorBytes;
    totalUnseen += cost.unseenBytes;
    truePerSixteen.push_back(ratio(full, sixteen));
    trueFloorPerSixteen.push_back(ratio(full - cost.sgrBytes + cost.floorBytes, sixteen));
    // The palette is set when the console takes the screen: counted once, in the pass.
    const std::size_t palette =
        replayBytes(table, ColourMode::sixteen, {25, 80}, {}, PaletteSetting::osc);
    totalPalette += palette;
    palettePerSixteen.push_back(ratio(palette, sixteen));
    sixteenPerArt.push_back(ratio(sixteen, art.size()));
    sixteenPerPass.push_back(ratio(sixteen, pass));
    truePerArt.push_back(ratio(full, art.size()));
    truePerPass.push_back(ratio(full, pass));
    passPerArt.push_back(ratio(pass, art.size()));
    totalArt += art.size();
    totalPass += pass;
    totalSixteen += sixteen;
    totalTrue += full;
    totalSixteenLarger += replayBytes(table, ColourMode::sixteen, kLargerTerminal);
    totalTrueLarger += replayBytes(table, ColourMode::trueColour, kLargerTerminal);
    totalSixteenXterm += replayBytes(table, ColourMode::sixteen, kXtermTerminal);
    totalSixteenSmall += replayBytes(table, ColourMode::sixteen, kSmallTerminal);
    totalSixteenVt100 += replayBytes(table, ColourMode::sixteen, {25, 80}, kVt100);
    totalTrueVt100 += replayBytes(table, ColourMode::trueColour, {25, 80}, kVt100);
    totalSixteenNoRegions += replayBytes(table, ColourMode::sixteen, {25, 80}, kNoRegions);
    totalTrueNoRegions += replayBytes(table, ColourMode::trueColour, {25, 80}, kNoRegions);
    trueOverArt += truePerArt.back() > 1.2;
    sixteenOverPass += sixteenPerPass.back() > 1.2;
    std::printf("%-44s %7zu %7zu %8zu %8zu %8zu %7.2f %7.2f %7.2f %7.3f\n", file.name.c_str(),
                art.size(), pass, sixteen, full, palette, sixteenPerArt.back(),
                sixteenPerPass.back(), truePerPass.back(), palettePerSixteen.back());
  }
  std::printf("%-44s %7zu %7zu %8zu %8zu %8zu %7.2f %7.2f %7.2f %7.3f\n", "all files", totalArt,
              totalPass, totalSixteen, totalTrue, totalPalette, ratio(totalSixteen, totalArt),
              ratio(totalSixteen, totalPass), ratio(totalTrue, totalPass),
              ratio(totalPalette, totalSixteen));
  std::printf("%-44s %7zu %7zu %8zu %8zu %8s %7.2f %7.2f %7.2f\n", "all files, 120x40 terminal",
              totalArt, totalPass, totalSixteenLarger, totalTrueLarger, "",
              ratio(totalSixteenLarger, totalArt), ratio(totalSixteenLarger, totalPass),
              ratio(totalTrueLarger, totalPass));
  std::printf("%-44s %7zu %7zu %8zu %8s %7.2f %7.2f\n", "all files, 80x24 terminal", totalArt,
              totalPass, totalSixteenXterm, "", ratio(totalSixteenXterm, totalArt),
              ratio(totalSixteenXterm, totalPass));
  std::printf("%-44s %7zu %7zu %8zu %8s %7.2f %7.2f\n", "all files, 60x20 terminal", totalArt,
              totalPass, totalSixteenSmall, "", ratio(totalSixteenSmall, totalArt),
              ratio(totalSixteenSmall, totalPass));
  std::printf("%-44s %7zu %7zu %8zu %8zu %7.2f %7.2f %7.2f\n", "all files, no ECH or bce (vt100)",
              totalArt, totalPass, totalSixteenVt100, totalTrueVt100,
              ratio(totalSixteenVt100, totalArt), ratio(totalSixteenVt100, totalPass),
              ratio(totalTrueVt100, totalPass));
  std::printf("%-44s %7zu %7zu %8zu %8zu %7.2f %7.2f %7.2f\n", "all files, no ECH, bce or csr",
              totalArt, totalPass, totalSixteenNoRegions, totalTrueNoRegions,
              ratio(totalSixteenNoRegions, totalArt), ratio(totalSixteenNoRegions, totalPass),
              ratio(totalTrueNoRegions, totalPass));
  std::printf("\nbytes every pass sends before the art's first character: %zu\n", startBytes);
  std::printf(
      "median over %zu files: passthrough %.2fx the art; 16 colours %.2fx the art, %.3fx the "
      "passthrough; true colour %.2fx the art, %.3fx the passthrough\n",
      sixteenPerArt.size(), median(passPerArt), median(sixteenPerArt), median(sixteenPerPass),
      median(truePerArt), median(truePerPass));
  std::printf(
      "true colour against 16 colours: median %.3fx, in all %.3fx; its SGRs %zu B, the floor "
      "(each change of a shown colour once, as its 24-bit SGR) %zu B, %.3fx; true colour at "
      "the floor would be median %.3fx the 16 colours; colours set and never shown: %zu B\n",
      median(truePerSixteen), ratio(totalTrue, totalSixteen), totalSgr, totalFloor,
      ratio(totalSgr, totalFloor), median(trueFloorPerSixteen), totalUnseen);
  std::printf("palette mode against 16 colours: median %.3fx, most %.3fx\n",
              median(palettePerSixteen),
              *std::max_element(palettePerSixteen.begin(), palettePerSixteen.end()));
  std::printf(
      "true colour over 1.2x the art: %zu of %zu files; 16 colours over 1.2x the "
      "passthrough: %zu\n",
      trueOverArt, sixteenPerArt.size(), sixteenOverPass);
  return 0;
}
