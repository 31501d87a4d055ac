#pragma once
// Turns the bytes a terminal sends for key presses into KeyStrings, the way a PC
// keyboard would have reported them. Pure: no I/O, and time comes in from the
// caller, so a lone Escape is told from the start of a sequence without waiting.
// Mouse reports (xterm's SGR form, ESC "[<" b ";" x ";" y "M" or "m", and the older
// ESC "[M" and three bytes) are read whole whenever they come, so that none ever turns
// into keys: the wheel's notches become keys::kWheelUp and kWheelDown while the wheel is
// wanted, and every other report (a click, a release, a move) is dropped.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/KeyString.hpp"
#include "console/Time.hpp"

namespace meriskad {

class KeyDecoder {
 public:
  // How long an Escape waits for the rest of a key's sequence before it is the Escape key
  // alone, unless the user says otherwise: long enough for an arrow key whose bytes come
  // apart over a slow link, short enough that Escape still feels immediate.
  static constexpr Nanoseconds kEscapeDelay = std::chrono::milliseconds(100);
  // An escape sequence longer than this is still swallowed whole, but only its
  // first bytes are kept.
  static constexpr std::size_t kMaxPendingBytes = 32;
  // Keys typed beyond this many waiting are dropped; the ones kept stay in order.
  static constexpr std::size_t kMaxQueuedKeys = 4096;
  // A character outside ASCII (UTF-8, or a stray high byte): one key press that
  // matches no key the program knows, so "any key" waits still see it.
  static constexpr KeyString kForeignCharacter = KeyString::extended(0);

  explicit KeyDecoder(Nanoseconds escapeDelay = kEscapeDelay) : escapeDelay_(escapeDelay) {}

  void feed(std::string_view bytes, TimePoint now);
  // Resolves what has been pending for the escape delay or longer since its last byte.
  void expire(TimePoint now);
  [[nodiscard]] std::optional<KeyString> take();
  [[nodiscard]] std::optional<TimePoint> expiryDeadline() const;
  [[nodiscard]] bool hasKey() const { return !keys_.empty(); }
  void clear();
  // Whether the wheel's reports give keys or are dropped like the others (the default);
  // turning them off drops the wheel keys still waiting too.
  void setWheelWanted(bool wanted);

 private:
  enum class State { ground, escape, csi, linuxFunctionKey, ss3, utf8, sgrMouse, x10Mouse };

  void advance(unsigned char byte);
  void advanceGround(unsigned char byte);
  void advanceEscape(unsigned char byte);
  void advanceCsi(unsigned char byte);
  void advanceLinuxFunctionKey(unsigned char byte);
  void advanceSs3(unsigned char byte);
  void advanceUtf8(unsigned char byte);
  void advanceSgrMouse(unsigned char byte);
  void advanceX10Mouse(unsigned char byte);

  void enter(State state, unsigned char byte);
  void keep(unsigned char byte);
  // A byte that cannot go on with the pending sequence: drop the sequence and
  // decode the byte afresh, so an Enter typed after garbage is not lost.
  void abandonFor(unsigned char byte);
  void finishCsi(unsigned char finalByte);
  void finishSs3(unsigned char finalByte);
  void finishSgrMouse(unsigned char finalByte);
  // What a report with this button code means: a wheel key, when one is wanted.
  void pushMouse(int buttonCode);
  void reset();
  void push(std::optional<KeyString> key);

  Nanoseconds escapeDelay_;
  State state_ = State::ground;
  std::string pending_;
  bool overflowed_ = false;
  int bytesMissing_ = 0;  // of a UTF-8 character or an ESC "[M" report
  bool wheelWanted_ = false;
  TimePoint lastByteAt_{};
  std::deque<KeyString> keys_;
};

}  // namespace meriskad
