#pragma once
// A program run in a pseudo-terminal of 25 rows by 80 columns, with the arrival time
// of every chunk read from the master, and the child's CPU time and peak memory.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad::bench {

using MonoClock = std::chrono::steady_clock;

struct Chunk {
  MonoClock::time_point at;
  std::string bytes;
};

class PtyProcess {
 public:
  // argv[0] is looked up on PATH. With `stdinFile`, standard input comes from that file
  // and the pty is set raw, so what the program writes arrives unchanged; without, the
  // program reads its keys from the pty and sets its modes itself.
  PtyProcess(const std::vector<std::string>& argv, const std::string& stdinFile = {});
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Waits up to `timeout` for output; false once the child has closed the pty.
  bool read(Chunk& chunk, std::chrono::milliseconds timeout);
  void type(std::string_view keys);
  // CPU time (user + system) the child has used so far.
  std::chrono::nanoseconds cpuTime() const;
  // VmHWM: the most resident memory the child has had, in kB.
  long peakResidentKb() const;
  // Waits for the child to end (killing it after `grace`); its exit status, or -1.
  int wait(std::chrono::milliseconds grace);

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
};

}  // namespace meriskad::bench
