/*
 * Formats the progress bar's text, estimating the time left from the average rate since the start.
 */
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
  // Division rounds down, so the bar is full only when all is done: 3 of 7 fills 60 / 7 = 8
  // places.
  const std::size_t filled = total == 0 ? kBarWidth : kBarWidth * done / total;
  // Built by appending: GCC 12 takes a chain of operator+ on strings for an overrun.
  std::string line = "[";
  line.append(filled, '#').append(kBarWidth - filled, ' ').append("]  ");
  line.append(std::to_string(done)).append("/").append(std::to_string(total));
  // No rate exists before a piece is done and time has passed.
  if (done == 0 || elapsed.count() <= 0) return line;
  const double rate = static_cast<double>(done) / elapsed.count();
  char figure[32];
  std::snprintf(figure, sizeof figure, "  %.1f/s  ", rate);
  // With 3 of 7 done in 6 s the rate is 0.5/s, and 4 / 0.5 gives 0:08.
  line.append(figure).append(minutesAndSeconds(static_cast<double>(total - done) / rate));
  return line.append(" left");
}

}  // namespace meriskad
