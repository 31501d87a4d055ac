#include "app/ProgressLine.hpp"

#include <cmath>
#include <cstdio>

namespace meriskad {
namespace {

constexpr std::size_t kBarWidth = 20;

std::string minutesAndSeconds(double seconds) {
  const auto whole = static_cast<long long>(std::ceil(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

std::string progressLine(std::size_t done, std::size_t total, Seconds elapsed) {
  const std::size_t filled = total == 0 ? kBarWidth : kBarWidth * done / total;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "]  " +
                     std::to_string(done) + "/" + std::to_string(total);
  if (done == 0 || elapsed.count() <= 0) return line;
  const double rate = static_cast<double>(done) / elapsed.count();
  char figure[32];
  std::snprintf(figure, sizeof figure, "  %.1f/s", rate);
  line += figure;
  line += "  " + minutesAndSeconds(static_cast<double>(total - done) / rate) + " left";
  return line;
}

}  // namespace meriskad
