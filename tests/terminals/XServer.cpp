/*
 * Starts an Xvfb and learns its display number through a pipe; each early return leaves the reason
 * in failure_ and display_ empty.
 */
#include "tests/terminals/XServer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace meriskad::testing {

XServer::XServer() {
  if (!onPath("Xvfb")) {
    failure_ = "Xvfb is not installed";
    return;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    failure_ = "no pipe for Xvfb";
    return;
  }
  // -displayfd: the server picks a free display and writes its number once it listens.
  server_ = std::make_unique<ChildProgram>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "2200x1400x24",
                               "-nolisten", "tcp", "-noreset"},
      std::vector<std::string>{}, fds[1]);
  // This process's copy of the write end has to go: while it is open, read() sees no end of file
  // when the server quits without a number.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
    number.push_back(c);
  close(fds[0]);
  if (number.empty()) {
    failure_ = "Xvfb did not start within 10 s";
    server_.reset();
    return;
  }
  display_ = ":" + number;
}

}  // namespace meriskad::testing
