// What a palette costs on the per-character path. Every corpus file through the console
// stream as char_path times it, first with the VGA's own table (the plain 16-colour path),
// then with a table of the art's own colours, in 16 colours (each frame turned into the
// nearest of the 16 first) and in 24-bit colour; and the cells of bs-alove.bin, a picture
// of 80 x 59, drawn one cell a character the way the picture replay draws them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "bench/support/MemoryPlatform.hpp"
#include "console/Console.hpp"
#include "formats/ImageReaders.hpp"
#include "screens/ArtReplay.hpp"

namespace {

using namespace meriskad;
namespace mb = meriskad::bench;
using Clock = std::chrono::steady_clock;

// A palette nothing like the VGA's: every colour has its own nearest one to find.
ColourTable ownColours() {
  std::vector<Rgb> colours;
  for (int i = 0; i < 16; ++i)
    colours.push_back(Rgb{static_cast<std::uint8_t>(i * 13 + 7),
                          static_cast<std::uint8_t>(250 - i * 11),
                          static_cast<std::uint8_t>(i * 16)});
  return ColourTable(colours);
}

struct Timing {
  double median = 0;
  double p99 = 0;
};

Timing summary(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  const auto at = [&](double p) {
    return times[static_cast<std::size_t>(p * static_cast<double>(times.size() - 1))];
  };
  return {at(0.5), at(0.99)};
}

TerminalProfile profileWith(bool trueColour) {
  TerminalProfile profile;
  profile.trueColour = trueColour;
  return profile;
}

void timeText(std::string_view text, const ColourTable& colours, bool trueColour,
              std::vector<double>& times) {
  mb::MemoryPlatform platform(mb::MemoryPlatform::Sink::count, -1, profileWith(trueColour));
  Console console(platform);
  startReplayPass(console, {}, colours);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto start = Clock::now();
    console.streamWrite(text.substr(i, 1));
    times.push_back(static_cast<double>((Clock::now() - start).count()));
  }
}

void timePicture(const TextImage& picture, const ColourTable& colours, bool trueColour,
                 std::vector<double>& times) {
  mb::MemoryPlatform platform(mb::MemoryPlatform::Sink::count, -1, profileWith(trueColour));
  Console console(platform);
  startReplayPass(console, {}, colours);
  for (std::size_t i = 0; i < picture.cells.size(); ++i) {
    const auto start = Clock::now();
    if (i > 0 && i % static_cast<std::size_t>(picture.width) == 0) console.streamWrite("\r\n");
    console.streamDrawCell(picture.cells[i]);
    times.push_back(static_cast<double>((Clock::now() - start).count()));
  }
}

}  // namespace

int main() {
  const std::vector<mb::CorpusFile> corpus = mb::requireCorpus();
  struct Setting {
    const char* name;
    ColourTable colours;
    bool trueColour;
  };
  const std::vector<Setting> settings = {{"VGA table, 16 colours", ColourTable{}, false},
                                         {"own palette, 16 colours", ownColours(), false},
                                         {"VGA table, 24-bit", ColourTable{}, true},
                                         {"own palette, 24-bit", ownColours(), true}};
  std::printf("%-26s | %12s %9s | %12s %9s\n", "ns a character", "corpus med", "p99", "picture med",
              "p99");
  const std::filesystem::path bin =
      std::filesystem::path(MERISKAD_CORPUS_DIR) / "reference/ansilove/bs-alove.bin";
  std::string binBytes(static_cast<std::size_t>(std::filesystem::file_size(bin)), '\0');
  std::ifstream(bin, std::ios::binary)
      .read(binBytes.data(), static_cast<std::streamsize>(binBytes.size()));
  const TextImage picture = readBinaryText(binBytes, 80, false);
  for (const Setting& setting : settings) {
    std::vector<double> text, cells;
    for (const mb::CorpusFile& file : corpus)
      timeText(splitIntoRecords(mb::artBytes(file.bytes)).text(), setting.colours,
               setting.trueColour, text);
    for (int pass = 0; pass < 20; ++pass)
      timePicture(picture, setting.colours, setting.trueColour, cells);
    const Timing t = summary(text), c = summary(cells);
    std::printf("%-26s | %12.0f %9.0f | %12.0f %9.0f\n", setting.name, t.median, t.p99, c.median,
                c.p99);
  }
  return 0;
}
