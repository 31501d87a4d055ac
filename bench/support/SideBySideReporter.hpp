#pragma once
// Google Benchmark's own lines, and one figure from each run named "side/file", kept by
// file and side for the table a benchmark prints at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace meriskad::bench {

class SideBySideReporter : public benchmark::ConsoleReporter {
 public:
  using Sides = std::map<std::string, double>;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::optional<double> value = figure(run);
      if (!value) continue;
      const std::string name = run.run_name.function_name;
      const std::size_t slash = name.find('/');
      byFile_[name.substr(slash + 1)][name.substr(0, slash)] = *value;
    }
  }

 protected:
  // The figure a run gives, or none for a run left out of the table.
  virtual std::optional<double> figure(const Run& run) const = 0;

  const std::map<std::string, Sides>& byFile() const { return byFile_; }
  // One side's figure; 0 where that side did not run.
  static double of(const Sides& sides, const std::string& side) {
    const auto found = sides.find(side);
    return found == sides.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, Sides> byFile_;
};

}  // namespace meriskad::bench
