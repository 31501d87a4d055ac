#pragma once
// The helper programs the real-terminal tests start: an X server, a terminal emulator,
// xdotool, the screenshot tools. Every wait is bounded and a program still running when
// its handle goes is killed, so a test that fails leaves nothing behind.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace meriskad::testing {

// `argv[0]` is looked up on PATH; `environment` is added to the test's own (NAME=value,
// replacing a variable of the same name).
class ChildProgram {
 public:
  ChildProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               int keepOpenFd = -1);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Its exit status once it ended within `limit`, nullopt otherwise.
  std::optional<int> waitFor(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

struct CommandResult {
  int status = -1;  // the exit status, or -1 when it did not end in time or could not start
  std::string output;
};

// Runs `argv` to its end (at most `limit`) and gives its standard output.
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(10));

// Whether `program` is on PATH.
bool onPath(const std::string& program);

}  // namespace meriskad::testing
