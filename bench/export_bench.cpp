// The exports' cost per file, over the whole corpus: --dump (the art drawn whole, then
// its text with 24-bit colours) and --png (the art drawn whole, then its picture through
// libpng), each against libvterm reading the same art's bytes into its screen. The art
// is split into records inside the loop, as a run does; the font is read once outside it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "art/ArtLoader.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "bench/support/SideBySideReporter.hpp"
#include "bench/support/VtermFeed.hpp"
#include "export/ArtPicture.hpp"
#include "export/CellPicture.hpp"
#include "export/PictureFont.hpp"
#include "export/PngWriter.hpp"
#include "export/TextDump.hpp"
#include "screens/ArtReplay.hpp"

namespace {

namespace mb = meriskad::bench;
using namespace meriskad;

DeviceModes modesOf(const std::string& file) {
  ArtDetails details;
  details.sauce = findSauce(file).record;
  details.lineEnds = lineEndsOf(mb::artBytes(file));
  return replayModesFor(details, IceColours::asRecorded);
}

void dump(benchmark::State& state, const std::string& file) {
  const DeviceModes modes = modesOf(file);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const ArtPicture art(splitIntoRecords(file), modes);
    const std::string text = dumpText(art.rows(), DumpColours::trueColour);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["out_bytes"] = static_cast<double>(bytes);
}

void png(benchmark::State& state, const std::string& file, const Cp437Glyphs& glyphs) {
  const DeviceModes modes = modesOf(file);
  std::FILE* sink = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    const ArtPicture art(splitIntoRecords(file), modes);
    writePng(sink, CellPicture(art.rows(), glyphs, CellSpacing::fontWidth));
  }
  std::fclose(sink);
}

// Google Benchmark's lines, then one line a file: microseconds for each side, and how
// many times libvterm's time each export takes.
class PerFileReporter : public mb::SideBySideReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-44s %10s %10s %10s %7s %7s\n", "file", "dump us", "png us", "vterm us",
                "dump x", "png x");
    double dumpSum = 0, pngSum = 0, vtermSum = 0;
    for (const auto& [file, sides] : byFile()) {
      const double d = of(sides, "dump");
      const double p = of(sides, "png");
      const double v = of(sides, "libvterm");
      dumpSum += d;
      pngSum += p;
      vtermSum += v;
      std::printf("%-44s %10.1f %10.1f %10.1f %7.2f %7.2f\n", file.c_str(), d, p, v,
                  v > 0 ? d / v : 0.0, v > 0 ? p / v : 0.0);
    }
    std::printf("%-44s %10.1f %10.1f %10.1f %7.2f %7.2f\n", "whole corpus", dumpSum, pngSum,
                vtermSum, vtermSum > 0 ? dumpSum / vtermSum : 0.0,
                vtermSum > 0 ? pngSum / vtermSum : 0.0);
  }

 private:
  std::optional<double> figure(const Run& run) const override {
    if (run.run_type != Run::RT_Iteration) return std::nullopt;
    return run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<mb::CorpusFile> files = mb::requireCorpus();
  static const Cp437Glyphs glyphs = [] {
    try {
      return loadPictureGlyphs(std::nullopt);
    } catch (const FontFailure& failure) {
      std::fprintf(stderr, "%s\n", failure.what());
      std::exit(1);
    }
  }();
  static std::vector<std::pair<std::string, int>> utf8;  // kept for the registered runs
  for (const mb::CorpusFile& file : files) {
    const ArtPicture art(splitIntoRecords(file.bytes), modesOf(file.bytes));
    utf8.emplace_back(mb::passthroughUtf8(mb::artBytes(file.bytes)), art.canvas().rows());
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    benchmark::RegisterBenchmark(("dump/" + files[i].name).c_str(), dump, files[i].bytes)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("png/" + files[i].name).c_str(), png, files[i].bytes, glyphs)
        ->Unit(benchmark::kMicrosecond);
    // libvterm as tall as our picture, so it keeps every row as we do.
    benchmark::RegisterBenchmark(("libvterm/" + files[i].name).c_str(), mb::feedVterm,
                                 utf8[i].first, utf8[i].second)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  PerFileReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
