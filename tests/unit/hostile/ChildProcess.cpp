/*
 * Forks a child that runs the work and sends its memory growth and report back through a pipe,
 * which the parent reads until the pipe ends or time runs out. A pipe that ended says only that
 * the child is done, so its exit status then tells a result from a crash. The child is reaped in
 * either case.
 */
#include "tests/unit/hostile/ChildProcess.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/pty/ProcessStats.hpp"

namespace meriskad::testing {
namespace {

// A field of /proc/self/status in kB, such as "VmRSS" or "VmHWM" (the peak).
long statusKb(const char* field) {
  return procField(kThisProcess, "status", field).value_or(-1);
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

[[noreturn]] void runChild(int out, const std::function<std::string()>& work) {
  // The peak starts at what the child holds after fork, so it counts the work alone.
  const long before = statusKb("VmRSS");
  std::string report;
  try {
    report = work();
  } catch (...) {
    // A throw becomes a report and the child still exits with 0, so it is not taken for a crash.
    report = "the work threw";
  }
  const long growth = statusKb("VmHWM") - before;
  // The number goes first, up to the first newline; the report after it may hold newlines of its
  // own.
  writeAll(out, std::to_string(growth) + "\n" + report);
  ::close(out);
  ::_exit(0);  // no test framework teardown in the child
}

}  // namespace

ChildResult runInChild(const std::function<std::string()>& work, std::chrono::milliseconds limit) {
  int ends[2];
  if (::pipe(ends) != 0) return {false, "pipe failed", 0};
  // Output still buffered here would otherwise be copied into the child and could be written
  // twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    runChild(ends[1], work);
  }
  ::close(ends[1]);
  ChildResult result;
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{ends[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[4096];
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    // The pipe ends only when no process holds its write end, which is why the parent closed its
    // own copy before reading.
    if (n <= 0) {
      result.finished = true;
      break;
    }
    received.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(ends[0]);
  // Must come before the wait, which has no time limit and would hang with the child.
  if (!result.finished) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (result.finished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    return {true, "the child crashed", 0};
  }
  if (!result.finished) return result;
  const std::size_t newline = received.find('\n');
  if (newline == std::string::npos) return {true, "the child sent no result", 0};
  result.peakGrowthKb = std::stol(received.substr(0, newline));
  result.report = received.substr(newline + 1);
  return result;
}

}  // namespace meriskad::testing
