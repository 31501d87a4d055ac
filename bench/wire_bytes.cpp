// Bytes on the wire: a whole replay of each corpus file through the real console and
// renderer, counted against the art's own bytes and against sending the art as it is.
// Also how much of it follows the model scrolling, and an estimate of what a
// terminal-side scroll (a scroll region) would leave.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "art/PaceValue.hpp"
#include "art/PacedDisplay.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "bench/support/MemoryPlatform.hpp"
#include "console/Console.hpp"
#include "console/Renderer.hpp"

namespace {

using namespace meriskad;
namespace mb = meriskad::bench;

int cellsDiffering(const ScreenCells& a, int fromRowA, const ScreenCells& b, int fromRowB) {
  int differing = 0;
  for (int row = 0; row + std::max(fromRowA, fromRowB) <= kScreenRows; ++row) {
    const auto x = a.row(fromRowA + row), y = b.row(fromRowB + row);
    for (std::size_t column = 0; column < x.size(); ++column)
      differing += x[column] != y[column];
  }
  return differing;
}

// Rows 2-25 of `before` became rows 1-24 of `after`: one line feed on the last row. The
// character that caused it may have drawn one cell too (auto-wrap after the last column).
bool scrolledOneRow(const ScreenCells& before, const ScreenCells& after) {
  return cellsDiffering(before, 2, after, 1) <= 1 && cellsDiffering(before, 1, after, 1) > 1;
}

ScreenCells shiftedUp(const ScreenCells& cells) {
  ScreenCells shifted = cells;
  shifted.scrollUp(1, kScreenRows, Cell{});
  return shifted;
}

// Follows every frame the console sends. A second renderer replays the frames, but
// where the model scrolled it first takes the terminal to have scrolled by itself
// (rows moved up, a blank last row in default colours) and is charged for the
// scroll sequence instead.
class ScrollAccounting {
 public:
  // Cursor to the last row and LF ("ESC[25H\n"); setting and resetting the region
  // ("ESC[1;25r", "ESC[r") once per pass.
  static constexpr std::size_t kScrollBytes = 6, kRegionBytes = 10;

  ScrollAccounting(const Console& console, ColourMode mode)
      : console_(console), shadow_(mode, TerminalSize{25, 80}) {}

  void frame(std::string_view bytes) {
    const ScreenCells& next = console_.screen();
    std::string out;
    if (havePrevious_ && scrolledOneRow(previous_, next)) {
      ++scrolls_;
      scrollFrameBytes_ += bytes.size();
      shadow_.render(shiftedUp(previous_), Position{}, false, out);
      out.clear();
      shadow_.render(next, Position{}, false, out);
      estimate_ += out.size() + kScrollBytes;
    } else {
      shadow_.render(next, Position{}, false, out);
      estimate_ += out.size();
    }
    previous_ = next;
    havePrevious_ = true;
  }

  std::size_t scrolls() const { return scrolls_; }
  std::size_t scrollFrameBytes() const { return scrollFrameBytes_; }
  std::size_t estimate() const { return estimate_ + (scrolls_ > 0 ? kRegionBytes : 0); }

 private:
  const Console& console_;
  Renderer shadow_;
  ScreenCells previous_;
  bool havePrevious_ = false;
  std::size_t scrolls_ = 0, scrollFrameBytes_ = 0, estimate_ = 0;
};

struct Replay {
  std::size_t bytes = 0;
  std::size_t scrolls = 0;
  std::size_t scrollFrameBytes = 0;
  std::size_t withTerminalScroll = 0;
};

Replay replayWhole(const RecordTable& table, bool trueColour) {
  mb::MemoryPlatform platform(mb::MemoryPlatform::Sink::count, -1, trueColour);
  Console console(platform);
  ScrollAccounting scroll(console, trueColour ? ColourMode::trueColour : ColourMode::sixteen);
  platform.onWrite([&](std::string_view bytes) { scroll.frame(bytes); });
  PaceValue pace;
  const std::size_t before = platform.bytesWritten();
  if (replayArt(console, table, pace) != PassOutcome::completed) std::abort();
  return {platform.bytesWritten() - before, scroll.scrolls(), scroll.scrollFrameBytes(),
          scroll.estimate()};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main() {
  const std::vector<mb::CorpusFile> corpus = mb::requireCorpus();
  // A record that draws nothing: what remains is what every pass costs before the art.
  const std::size_t startBytes = replayWhole(splitIntoRecords("\x1b"), false).bytes;
  std::printf("%-44s %8s %8s %7s %7s %7s %7s %6s %6s %7s %7s\n", "file", "art B", "wire B",
              "wire/x", "tc/x", "pass/x", "w/pass", "scroll", "scr%", "est/x", "est0/x");
  std::vector<double> wire, trueColour, pass, versusPass, estimate, estimateNoStart;
  std::size_t overPassthrough = 0, estimateOver = 0, estimateNoStartOver = 0;
  std::size_t totalSixteen = 0, totalTrueColour = 0;
  for (const mb::CorpusFile& file : corpus) {
    const std::string_view art = mb::artBytes(file.bytes);
    const RecordTable table = splitIntoRecords(art);
    if (table.count() == 0) continue;
    const Replay sixteen = replayWhole(table, false);
    const Replay full = replayWhole(table, true);
    totalSixteen += sixteen.bytes;
    totalTrueColour += full.bytes;
    const double size = static_cast<double>(art.size());
    const double passBytes = static_cast<double>(mb::passthroughUtf8(art).size());
    const double estimated = static_cast<double>(sixteen.withTerminalScroll);
    const double estimatedNoStart = estimated - static_cast<double>(startBytes);
    wire.push_back(static_cast<double>(sixteen.bytes) / size);
    trueColour.push_back(static_cast<double>(full.bytes) / size);
    pass.push_back(passBytes / size);
    versusPass.push_back(static_cast<double>(sixteen.bytes) / passBytes);
    estimate.push_back(estimated / size);
    estimateNoStart.push_back(estimatedNoStart / size);
    overPassthrough += versusPass.back() > 1.2;
    estimateOver += estimated / passBytes > 1.2;
    estimateNoStartOver += estimatedNoStart / passBytes > 1.2;
    std::printf(
        "%-44s %8zu %8zu %7.2f %7.2f %7.2f %7.2f %6zu %5.0f%% %7.2f %7.2f\n", file.name.c_str(),
        art.size(), sixteen.bytes, wire.back(), trueColour.back(), pass.back(), versusPass.back(),
        sixteen.scrolls,
        100.0 * static_cast<double>(sixteen.scrollFrameBytes) / static_cast<double>(sixteen.bytes),
        estimate.back(), estimateNoStart.back());
  }
  std::printf("\nbytes every pass sends before the art's first character: %zu\n", startBytes);
  std::printf(
      "median over %zu files (x = art bytes): wire %.2f (true colour %.2f), "
      "passthrough %.2f, wire/passthrough %.2f\n",
      wire.size(), median(wire), median(trueColour), median(pass), median(versusPass));
  std::printf("wire bytes of all %zu files: %zu in 16 colours, %zu in true colour\n", wire.size(),
              totalSixteen, totalTrueColour);
  std::printf(
      "estimated with a terminal-side scroll: %.2f; and without the pass-start bytes: "
      "%.2f\n",
      median(estimate), median(estimateNoStart));
  std::printf(
      "files over 1.2x the passthrough: now %zu, estimated with the scroll %zu, and "
      "without the pass-start bytes %zu, of %zu\n",
      overPassthrough, estimateOver, estimateNoStartOver, wire.size());
  return 0;
}
