/*
 * Starts programs with posix_spawn, each in a process group of its own, and collects their exit
 * statuses. One path keeps a handle to a long-running program and ends it with the handle; the
 * other runs a command to its end and gathers what it prints. Both prepare the child's descriptors
 * first and share one spawning helper. Signals go to the negative process id, which reaches the
 * whole group.
 */
#include "tests/terminals/ChildProcesses.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace meriskad::testing {
namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& added) {
  std::map<std::string, std::string> byName;
  const auto put = [&](const std::string& entry) {
    const auto equals = entry.find('=');
    // A later entry replaces an earlier one of the same name, so the added variables must be put
    // after the inherited ones.
    byName[entry.substr(0, equals)] = entry;
  };
  for (char** e = environ; *e != nullptr; ++e)
    put(*e);
  for (const std::string& entry : added)
    put(entry);
  std::vector<std::string> merged;
  for (auto& [name, entry] : byName)
    merged.push_back(entry);
  return merged;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged while
// they are used. The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings)
    result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env = mergedEnvironment(environment);
  auto argp = pointers(args);
  auto envp = pointers(env);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that killing it takes whatever it started too.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  // Group 0 means a new group whose id is the child's own pid; the kill(-pid) calls rely on it.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  // The child would otherwise inherit the caller's blocked signals and might not react to SIGTERM.
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argp[0], actions, &attributes, argp.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

}  // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment, int keepOpenFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The X server tells its display number on this descriptor.
  if (keepOpenFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepOpenFd, 3);
  pid_ = spawn(argv, environment, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (pid_ < 0) throw std::runtime_error("cannot start " + argv.front());
}

ChildProgram::~ChildProgram() {
  if (reaped_ || pid_ < 0) return;
  // SIGTERM gives the group two seconds to end by itself. After SIGKILL the wait has no limit,
  // since that signal can't be caught, and it leaves no zombie.
  kill(-pid_, SIGTERM);
  if (!waitFor(std::chrono::seconds(2))) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ChildProgram::running() {
  // A reaped pid may be given to another process, so it must not be waited for again.
  if (reaped_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> ChildProgram::waitFor(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!reaped_) {
    int status = 0;
    // Checked before the deadline, so even a limit of zero notices a program that has already
    // ended.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // Death by a signal is told as a shell does: SIGKILL, 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit) {
  int fds[2];
  // Close-on-exec keeps the pipe's own ends out of the child, which writes through the copy on
  // descriptor 1.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = spawn(argv, environment, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, the read below would never see the end of the output.
  close(fds[1]);
  CommandResult result;
  if (pid < 0) {
    close(fds[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[65536];
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Nothing to read yet, or an interrupted poll: the loop goes round and works out the time left
    // again.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (timedOut) kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // After a timeout or a death by signal the status stays -1, though output read until then is
  // kept.
  if (!timedOut && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

bool onPath(const std::string& program) {
  // The name arrives as $0, apart from the script's text, so the shell does not parse it as code.
  return runCommand({"sh", "-c", "command -v \"$0\"", program}).status == 0;
}

}  // namespace meriskad::testing
