// From exec to the first byte on the terminal: each command is started in a new
// pseudo-terminal, with the terminal as its standard input, output and error, and timed
// from just before its fork to the first byte read on the master side; it is then killed.
// `cat` of the same art is the yardstick, run in turn with the viewer.
//
// The viewer's first bytes are its questions to the terminal (mode 2026 and the device
// attributes, then whether it shows pictures), and it draws once they are answered or
// their wait is over. So the viewer is timed once more to its first frame (the clear of
// the screen it draws in) with the harness answering the device attributes at once, as
// a terminal without pictures does.
//
//   start_pty VIEWER [ART] [RUNS] [OTHER...]   (ART: the corpus's largest file; RUNS: 200)
//
// OTHER viewers (an earlier build, say) are timed the same way in the same rounds.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/BenchCorpus.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Command {
  std::string label;
  std::vector<std::string> words;
  // Empty: timed to the first byte. Otherwise timed to these bytes, each device
  // attributes question answered as it comes.
  std::string until;
  std::vector<double> microseconds;
};

constexpr std::string_view kAttributesQuestion = "\x1b[c";
// A VT220 with colours and no sixel, as xterm without pictures answers.
constexpr std::string_view kAttributesAnswer = "\x1b[?62;22c";

// Reads until `until` has come, answering each device attributes question; whether it came.
bool readUntil(int master, std::string_view until) {
  std::string seen;
  std::size_t answered = 0;
  for (;;) {
    pollfd watch{master, POLLIN, 0};
    if (::poll(&watch, 1, 5000) != 1) return false;
    char chunk[4096];
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    if (got <= 0) return false;
    seen.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t at = seen.find(kAttributesQuestion, answered); at != std::string::npos;
         at = seen.find(kAttributesQuestion, answered)) {
      answered = at + kAttributesQuestion.size();
      if (::write(master, kAttributesAnswer.data(), kAttributesAnswer.size()) < 0) return false;
    }
    if (seen.find(until) != std::string::npos) return true;
  }
}

// Microseconds to the first byte (or to `until`), or a negative number when it did not
// come within 5 s.
double timeToFirstByte(const std::vector<std::string>& words, std::string_view until = {}) {
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
  std::vector<char*> argv;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::close(master);
    if (slave > 2) ::close(slave);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(slave);
  double elapsed = -1;
  if (until.empty()) {
    pollfd watch{master, POLLIN, 0};
    char byte;
    if (::poll(&watch, 1, 5000) == 1 && ::read(master, &byte, 1) == 1)
      elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  } else if (readUntil(master, until)) {
    elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(master);
  return elapsed;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIEWER [ART] [RUNS] [OTHER...]\n", argv[0]);
    return 2;
  }
  std::string art = argc > 2 ? argv[2] : "";
  if (art.empty()) {
    const auto corpus = meriskad::bench::largestAndTypical(meriskad::bench::loadCorpus());
    if (corpus.empty()) {
      std::fprintf(stderr, "no corpus: name an art file\n");
      return 1;
    }
    art = (std::filesystem::path(MERISKAD_CORPUS_DIR) / corpus.front().name).string();
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
  std::vector<std::string> viewers{std::filesystem::absolute(argv[1]).string()};
  for (int at = 4; at < argc; ++at)
    viewers.push_back(std::filesystem::absolute(argv[at]).string());
  // The clear that every first frame of the character renderer begins with.
  const std::string firstFrame = "\x1b[2J";
  std::vector<Command> commands = {{"cat ART", {"/bin/cat", art}, {}, {}}};
  for (std::size_t which = 0; which < viewers.size(); ++which) {
    const std::string& viewer = viewers[which];
    const std::string name = viewers.size() == 1 ? "viewer" : "viewer " + std::to_string(which + 1);
    commands.push_back({name + " --version", {viewer, "--version"}, {}, {}});
    commands.push_back({name + " ART", {viewer, art}, {}, {}});
    commands.push_back({"  its first frame", {viewer, art}, firstFrame, {}});
    commands.push_back({"  --no-title's", {viewer, "--no-title", art}, firstFrame, {}});
  }
  // One round of each first, uncounted, so the files and libraries are in the page cache.
  for (Command& command : commands)
    timeToFirstByte(command.words, command.until);
  for (int run = 0; run < runs; ++run) {
    for (Command& command : commands) {
      const double us = timeToFirstByte(command.words, command.until);
      if (us >= 0) command.microseconds.push_back(us);
    }
  }
  std::printf("exec to the first byte on a pty, %d runs each in turn; ART = %s\n", runs,
              std::filesystem::path(art).filename().c_str());
  if (viewers.size() > 1)
    for (std::size_t which = 0; which < viewers.size(); ++which)
      std::printf("viewer %zu = %s\n", which + 1, viewers[which].c_str());
  std::printf("%-20s %10s %10s %10s %9s\n", "command", "median us", "p10 us", "p90 us", "x cat");
  const double cat = percentile(commands.front().microseconds, 0.5);
  for (const Command& command : commands) {
    if (command.microseconds.empty()) {
      std::printf("%-20s no output\n", command.label.c_str());
      continue;
    }
    const double median = percentile(command.microseconds, 0.5);
    std::printf("%-20s %10.0f %10.0f %10.0f %9.2f\n", command.label.c_str(), median,
                percentile(command.microseconds, 0.1), percentile(command.microseconds, 0.9),
                median / cat);
  }
  return 0;
}
