/*
 * Typed bytes queue in one string that reads drain from the front, while each write is counted,
 * handed to the chosen sink and last shown to the observer.
 */
#include "bench/support/MemoryPlatform.hpp"

#include <unistd.h>

#include <algorithm>

namespace meriskad::bench {

MemoryPlatform::MemoryPlatform(Sink sink, int descriptor, TerminalProfile terminal)
    : HeadlessPlatform(terminal), sink_(sink), descriptor_(descriptor) {}

void MemoryPlatform::waitForInput(TimePoint deadline) {
  if (input_.empty()) HeadlessPlatform::waitForInput(deadline);
}

std::size_t MemoryPlatform::readInput(std::span<char> buffer) {
  // What does not fit stays queued: 10 typed bytes and a 4-byte buffer give 4, 4, 2, then 0.
  const std::size_t n = std::min(buffer.size(), input_.size());
  std::copy_n(input_.begin(), n, buffer.begin());
  input_.erase(0, n);
  return n;
}

void MemoryPlatform::writeOutput(std::string_view bytes) {
  // Counted before the sink is tried, so a short or failed descriptor write leaves the totals
  // unchanged.
  bytes_ += bytes.size();
  ++writes_;
  if (sink_ == Sink::keep) kept_.append(bytes);
  if (sink_ == Sink::descriptor) {
    // The real terminal write is one system call per present; /dev/null takes all of it.
    [[maybe_unused]] const ssize_t n = ::write(descriptor_, bytes.data(), bytes.size());
  }
  if (observer_) observer_(bytes);
}

}  // namespace meriskad::bench
