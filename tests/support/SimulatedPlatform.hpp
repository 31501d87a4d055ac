#pragma once
// A Platform with a virtual clock, scripted keyboard bytes and signals, and an
// in-memory terminal: the whole viewer runs against it in milliseconds.

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/Platform.hpp"

namespace meriskad::testing {

// Thrown when the program waits forever for input that the script will never send.
struct SimulationStalled : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SimulatedPlatform : public Platform {
 public:
  enum class Signal { interrupt, terminate, resize, resume };

  SimulatedPlatform();

  // Keyboard bytes that arrive `after` the start of the simulation (or at once).
  void typeAt(Nanoseconds after, std::string bytes);
  void type(std::string bytes) { typeAt(Nanoseconds(0), std::move(bytes)); }
  void signalAt(Nanoseconds after, Signal signal);
  // Keyboard bytes typed `after` the moment the program first waits past `now`:
  // handy for "a key at the end menu" without knowing the replay's length.
  void typeWhenIdle(std::string bytes) { idleInput_.push_back({{}, std::move(bytes)}); }
  // The same, with `look` run first, at the moment the program waits: to see the screen
  // each menu shows.
  void lookThenTypeWhenIdle(std::function<void()> look, std::string bytes) {
    idleInput_.push_back({std::move(look), std::move(bytes)});
  }

  TimePoint start() const { return start_; }
  Nanoseconds elapsed() const { return now_ - start_; }
  const std::string& output() const { return output_; }
  std::size_t writeCount() const { return writeTimes_.size(); }
  // When the write that sent the first occurrence of `bytes` (at or after byte `from`
  // of the output) happened, in elapsed time; nullopt when it never did.
  std::optional<Nanoseconds> whenWritten(std::string_view bytes, std::size_t from = 0) const;
  int rawModeEntered() const { return rawEntered_; }
  int modesRestored() const { return restored_; }
  const std::string& closingBytes() const { return closingBytes_; }
  const std::vector<int>& speakerStarts() const { return speakerStarts_; }
  bool speakerSounding() const { return speakerOn_; }
  void setTerminalSize(TerminalSize size) { size_ = size; }
  // The terminal takes `size` now and the program is told, as a window's resize does.
  void resizeNow(TerminalSize size) {
    setTerminalSize(size);
    signalAt(elapsed(), Signal::resize);
  }
  void setSpeakerAvailable(bool available) { speakerAvailable_ = available; }
  void setTerminalProfile(const TerminalProfile& profile) { profile_ = profile; }
  // What the terminal sends back when asked questions, all of it at once (by default the
  // device attributes of a terminal of characters; nothing: it never answers); and what
  // it was asked.
  void answerQuestionsWith(std::string replies) { replies_ = std::move(replies); }
  const std::string& questionsAsked() const { return questions_; }
  void setTrueColour(bool on) { profile_.trueColour = on; }
  void setTerminalAbilities(TerminalAbilities abilities) { profile_.abilities = abilities; }
  // Every sleep and wait, as (start, end) in elapsed time.
  const std::vector<std::pair<Nanoseconds, Nanoseconds>>& sleeps() const { return sleeps_; }

  TimePoint now() override { return now_; }
  void sleepUntil(TimePoint deadline) override;
  void waitForInput(TimePoint deadline) override;
  std::size_t readInput(std::span<char> buffer) override;
  void writeOutput(std::string_view bytes) override;
  TerminalSize terminalSize() override { return size_; }
  PlatformEvents takeEvents() override;
  void enterRawMode() override { ++rawEntered_; }
  void restoreTerminalModes() override { ++restored_; }
  void setClosingBytes(std::string_view bytes) override { closingBytes_ = bytes; }
  TerminalProfile terminalProfile() override { return profile_; }
  std::string askTerminal(std::string_view questions, TimePoint deadline,
                          const std::function<std::size_t(std::string_view)>& answersEnd) override {
    questions_ += questions;
    if (answersEnd(replies_) == 0) now_ = std::max(now_, deadline);
    return replies_;
  }
  bool startSpeaker(int frequency) override;
  void stopSpeaker() override { speakerOn_ = false; }

 private:
  struct Event {
    TimePoint at;
    std::string bytes;  // keyboard bytes, when no signal
    std::optional<Signal> signal;
  };
  void insert(Event event);
  void advanceTo(TimePoint t);
  TimePoint nextEventTime() const;

  TimePoint start_;
  TimePoint now_;
  std::deque<Event> events_;  // in time order, not yet delivered
  struct IdleInput {
    std::function<void()> look;
    std::string bytes;
  };
  std::deque<IdleInput> idleInput_;
  std::string input_;  // delivered keyboard bytes not yet read
  PlatformEvents pending_;
  std::string output_;
  std::vector<std::pair<std::size_t, Nanoseconds>> writeTimes_;  // output offset, time
  TerminalSize size_{25, 80};
  int rawEntered_ = 0;
  int restored_ = 0;
  std::string closingBytes_;
  bool speakerAvailable_ = false;
  bool speakerOn_ = false;
  TerminalProfile profile_;
  std::string replies_ = "\x1b[?62;22c", questions_;
  std::vector<int> speakerStarts_;
  std::vector<std::pair<Nanoseconds, Nanoseconds>> sleeps_;
};

}  // namespace meriskad::testing
