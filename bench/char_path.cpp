// The per-character path as the replay runs it: one byte into the console stream, which
// interprets it into the cells, diffs the changed cells into terminal bytes and hands
// them to the terminal. Timed one character at a time over whole corpus files.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "bench/support/MemoryPlatform.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"

namespace {

using namespace meriskad;
namespace mb = meriskad::bench;
using Clock = std::chrono::steady_clock;

// The values must already be in ascending order, and p lies between 0 and 1. The index is cut down
// to a whole number with no interpolation: for 100 values the median is index 49 (0.5 * 99 = 49.5)
// and p99 is index 98. An empty list gives 0.
double percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
  return sorted[index];
}

// Nanoseconds for each character of the art, in the order written.
std::vector<double> timeReplay(const RecordTable& table, mb::MemoryPlatform& platform,
                               DeviceModes modes = {}) {
  Console console(platform);
  startReplayPass(console, modes);
  std::vector<double> times;
  // Room for one sample a character up front, so the list never grows and copies itself between
  // two timed writes.
  times.reserve(table.text().size());
  const std::string_view text = table.text();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto start = Clock::now();
    console.streamWrite(text.substr(i, 1));
    const auto end = Clock::now();
    times.push_back(static_cast<double>((end - start).count()));
    // Drops the kept output once it passes 1 MiB, after the second clock read, so memory stays
    // bounded and the clearing is not counted in any sample.
    if (platform.kept().size() > (1U << 20)) platform.clearKept();
  }
  return times;
}

// The median of 100,000 back-to-back clock reads, which a few interrupted pairs cannot shift as
// they would a mean. It is printed for the reader, not subtracted from the figures.
double clockOverhead() {
  std::vector<double> pairs;
  for (int i = 0; i < 100000; ++i) {
    const auto a = Clock::now();
    const auto b = Clock::now();
    pairs.push_back(static_cast<double>((b - a).count()));
  }
  std::sort(pairs.begin(), pairs.end());
  return percentile(pairs, 0.5);
}

}  // namespace

// Reports three things in turn: each corpus file on its own, all their characters pooled, and
// generated wide art on two terminal widths.
int main() {
  const std::vector<mb::CorpusFile> corpus = mb::requireCorpus();
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::printf("timer overhead (two clock reads, median): %.0f ns, included below\n",
              clockOverhead());
  std::printf("%-44s %8s | %8s %8s %9s | %8s %8s %9s\n", "file", "chars", "buf med", "buf p99",
              "buf mean", "null med", "null p99", "null mean");
  std::vector<double> allBuffer, allNull;
  for (const mb::CorpusFile& file : corpus) {
    const RecordTable table = splitIntoRecords(mb::artBytes(file.bytes));
    mb::MemoryPlatform buffer(mb::MemoryPlatform::Sink::keep);
    mb::MemoryPlatform null(mb::MemoryPlatform::Sink::descriptor, devNull);
    // The same table runs once into memory and once into /dev/null, each through a new Console, so
    // the gap between the two columns is the cost of the sink.
    std::vector<double> b = timeReplay(table, buffer);
    std::vector<double> n = timeReplay(table, null);
    // A file without characters has no samples; skipping it also keeps the mean from dividing by
    // zero.
    if (b.empty()) continue;
    allBuffer.insert(allBuffer.end(), b.begin(), b.end());
    allNull.insert(allNull.end(), n.begin(), n.end());
    const auto mean = [](const std::vector<double>& v) {
      double sum = 0;
      for (double x : v)
        sum += x;
      return sum / static_cast<double>(v.size());
    };
    const double meanB = mean(b), meanN = mean(n);
    std::sort(b.begin(), b.end());
    std::sort(n.begin(), n.end());
    std::printf("%-44s %8zu | %8.0f %8.0f %9.0f | %8.0f %8.0f %9.0f\n", file.name.c_str(), b.size(),
                percentile(b, 0.5), percentile(b, 0.99), meanB, percentile(n, 0.5),
                percentile(n, 0.99), meanN);
  }
  // With no samples at all there is no last element for the maximum below to read.
  if (allBuffer.empty()) return 1;
  std::sort(allBuffer.begin(), allBuffer.end());
  std::sort(allNull.begin(), allNull.end());
  std::printf(
      "\nall %zu characters, ns: into a buffer median %.0f p99 %.0f max %.0f; "
      "into /dev/null median %.0f p99 %.0f max %.0f\n",
      allBuffer.size(), percentile(allBuffer, 0.5), percentile(allBuffer, 0.99), allBuffer.back(),
      percentile(allNull, 0.5), percentile(allNull, 0.99), allNull.back());

  // Art 160 columns wide, on the screen's 80 columns and on a terminal showing all of it.
  std::string wide;
  for (int row = 1; row <= 300; ++row) {
    // 1 + row % 7 runs from 1 to 7, so the foreground codes are 31 to 37 and never 30, black. No
    // line end is added: a row is 5 bytes of colour and 160 characters.
    wide += "\x1b[3" + std::to_string(1 + row % 7) + "m";
    // Cycles through the three shade characters 0xB0 to 0xB2, so neighbours differ both across and
    // down: row 1 starts B2, B0, B1 and row 2 starts B0, B1, B2.
    for (int column = 1; column <= 160; ++column)
      wide.push_back(static_cast<char>(0xB0 + (row + column) % 3));
  }
  const RecordTable wideTable = splitIntoRecords(wide);
  DeviceModes wideModes;
  wideModes.columns = 160;
  // The art's own width stays at 160 in both runs; only the terminal's size changes.
  for (const int columns : {80, 170}) {
    mb::MemoryPlatform buffer(mb::MemoryPlatform::Sink::keep);
    buffer.setTerminalSize({25, columns});
    std::vector<double> times = timeReplay(wideTable, buffer, wideModes);
    std::sort(times.begin(), times.end());
    std::printf("160-column art, %d-column terminal, %zu characters: median %.0f ns, p99 %.0f\n",
                columns, times.size(), percentile(times, 0.5), percentile(times, 0.99));
  }
  ::close(devNull);
  return 0;
}
