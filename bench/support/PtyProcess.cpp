/*
 * Forks a child onto a new pseudo-terminal and talks to it through the master descriptor. The
 * parent reads timed chunks, types keys and samples the child's use of CPU and memory through its
 * pid, so those samples belong before wait() reaps it. The destructor kills and reaps a child that
 * wait() has not.
 */
#include "bench/support/PtyProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace meriskad::bench {

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::string& stdinFile) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (!stdinFile.empty()) {
      termios modes{};
      // The modes are set through stdout, which is still the pty slave, before the program starts
      // and can write anything.
      tcgetattr(STDOUT_FILENO, &modes);
      cfmakeraw(&modes);
      tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
      const int in = ::open(stdinFile.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(127);
    }
    // Sixteen colours, as on most terminals a user reaches over ssh.
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only if execvp fails; _exit leaves the stdio buffers copied from the parent
    // unflushed.
    _exit(127);
  }
}

PtyProcess::~PtyProcess() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtyProcess::read(Chunk& chunk, std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  // Taken as soon as poll returns, so the copy below does not count towards the arrival time.
  chunk.at = MonoClock::now();
  chunk.bytes.clear();
  // A timeout or an interrupted poll returns true with empty bytes: no output yet, but the pty is
  // still open.
  if (ready <= 0) return ready == 0 || errno == EINTR;
  std::array<char, 65536> buffer{};
  const ssize_t n = ::read(master_, buffer.data(), buffer.size());
  // EIO on the master: every slave descriptor is closed, the child is gone.
  if (n <= 0) return false;
  chunk.bytes.assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

void PtyProcess::type(std::string_view keys) {
  while (!keys.empty()) {
    // A write may take only part of the keys, so the loop goes on with the rest.
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::chrono::nanoseconds PtyProcess::cpuTime() const {
  clockid_t clock{};
  timespec used{};
  // A zero result can also mean that the clock could not be read.
  if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0) return {};
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

long PtyProcess::peakResidentKb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

int PtyProcess::wait(std::chrono::milliseconds grace) {
  const auto giveUp = MonoClock::now() + grace;
  int status = 0;
  Chunk drained;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (MonoClock::now() > giveUp) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      reaped_ = true;
      return -1;
    }
    // Keep draining, so that a child blocked on a full pty can finish.
    read(drained, std::chrono::milliseconds(10));
  }
  reaped_ = true;
  // A child ended by a signal has no exit status and gives -1, as one killed after the grace
  // period does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace meriskad::bench
