#pragma once
// A Platform for measurements: the headless one (a virtual clock that jumps to every
// deadline, no speaker), with a keyboard that only has what it is given to type,
// and a terminal that counts (or keeps, or writes to a descriptor) what it is sent.

#include <cstddef>
#include <functional>
#include <string>

#include "export/HeadlessPlatform.hpp"

namespace meriskad::bench {

class MemoryPlatform final : public HeadlessPlatform {
 public:
  enum class Sink { count, keep, descriptor };

  explicit MemoryPlatform(Sink sink = Sink::count, int descriptor = -1,
                          TerminalProfile terminal = {});

  std::size_t bytesWritten() const { return bytes_; }
  std::size_t writeCount() const { return writes_; }
  const std::string& kept() const { return kept_; }
  void clearKept() { kept_.clear(); }
  // Keyboard bytes for the program's next reads.
  void type(std::string_view bytes) { input_.append(bytes); }
  // Called after each write, with its bytes; for attributing bytes to what caused them.
  void onWrite(std::function<void(std::string_view)> observer) { observer_ = std::move(observer); }
  // 25 rows of 80 columns unless set.
  void setTerminalSize(TerminalSize size) { size_ = size; }
  // What xterm and its kin can do unless set.
  void setTerminalAbilities(TerminalAbilities abilities) { terminal_.abilities = abilities; }

  // Keys typed and not yet read end the wait at once.
  void waitForInput(TimePoint deadline) override;
  std::size_t readInput(std::span<char> buffer) override;
  void writeOutput(std::string_view bytes) override;
  TerminalSize terminalSize() override { return size_; }

 private:
  Sink sink_;
  int descriptor_;
  TerminalSize size_{25, 80};
  std::size_t bytes_ = 0;
  std::size_t writes_ = 0;
  std::string kept_;
  std::string input_;
  std::function<void(std::string_view)> observer_;
};

}  // namespace meriskad::bench
