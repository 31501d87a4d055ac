#pragma once
// An X server of the test's own (Xvfb, 24-bit colour), on the first free display: the
// terminal emulators under test draw into it and are photographed there.

#include <memory>
#include <string>

#include "tests/terminals/ChildProcesses.hpp"

namespace meriskad::testing {

class XServer {
 public:
  // Empty `failure`: the server is up. Otherwise why it is not (no Xvfb, it would not start).
  XServer();
  const std::string& failure() const { return failure_; }
  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<ChildProgram> server_;
  std::string display_;
  std::string failure_;
};

}  // namespace meriskad::testing
