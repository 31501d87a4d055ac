/*
 * Reads a process's CPU time from its POSIX clock and numbers from its /proc files; whatever
 * cannot be read comes back as nullopt.
 */
#include "tests/pty/ProcessStats.hpp"

#include <time.h>

#include <charconv>
#include <fstream>
#include <string>

namespace meriskad::testing {

std::optional<std::chrono::nanoseconds> cpuTimeOf(pid_t pid) {
  clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
  if (pid != kThisProcess && clock_getcpuclockid(pid, &clock) != 0) return std::nullopt;
  timespec used{};
  if (clock_gettime(clock, &used) != 0) return std::nullopt;
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

std::optional<long> procField(pid_t pid, std::string_view file, std::string_view name) {
  const std::string process = pid == kThisProcess ? "self" : std::to_string(pid);
  std::ifstream in("/proc/" + process + "/" + std::string(file));
  for (std::string line; std::getline(in, line);) {
    const std::string_view text(line);
    // The colon must follow the name directly, so VmR does not match VmRSS. The size test keeps
    // that index in range.
    if (text.size() <= name.size() || !text.starts_with(name) || text[name.size()] != ':') continue;
    std::string_view number = text.substr(name.size() + 1);
    number.remove_prefix(std::min(number.find_first_not_of(" \t"), number.size()));
    long value = 0;
    // Parsing stops at the first non-digit, so "1234 kB" gives 1234 without its unit; an empty
    // value is an error.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end == number.data()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace meriskad::testing
