#pragma once
// Splits a byte stream into printable runs, control bytes and CSI sequences,
// after Paul Williams' diagram of the DEC parser (vt100.net), cut down to what
// a DOS console knows: there are no C1 controls, and every byte that is not
// CR, LF, BS, TAB, BEL or ESC is a glyph.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace meriskad {

// Private marker, intermediate and final byte in one number, so that one
// switch tells every sequence apart ("ESC[?7h" is csiKey('h', '?')).
constexpr std::uint32_t csiKey(char finalByte, char leader = 0, char intermediate = 0) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(leader)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(intermediate)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(finalByte));
}

struct CsiSequence {
  static constexpr std::size_t kMaxParams = 16;
  static constexpr std::uint16_t kMaxValue = 9999;
  // An empty parameter ("ESC[;5H") is kept apart from an explicit 0.
  static constexpr std::uint16_t kOmitted = 0xFFFF;

  std::uint32_t key = 0;
  std::array<std::uint16_t, kMaxParams> params{};
  std::size_t count = 0;
  // Bit i: params[i] follows a ':', a sub-parameter of the one before ("38:2::255:0:0").
  std::uint16_t subParameters = 0;

  bool isSubParameter(std::size_t index) const {
    return index < count && ((subParameters >> index) & 1) != 0;
  }

  // The parameter at `index`, or `fallback` when it is missing or empty.
  int param(std::size_t index, int fallback) const {
    if (index >= count || params[index] == kOmitted) return fallback;
    return params[index];
  }
};

class AnsiHandler {
 public:
  virtual ~AnsiHandler() = default;
  // A run of glyph bytes, in order, never empty.
  virtual void print(std::string_view run) = 0;
  // One of CR, LF, BS, TAB, BEL.
  virtual void execute(std::uint8_t control) = 0;
  virtual void csiDispatch(const CsiSequence& sequence) = 0;
};

class AnsiParser {
 public:
  // A sequence that has not ended after this many bytes (ESC included) is abandoned; a
  // control string (OSC, DCS, SOS, PM, APC) is swallowed to its end, however long.
  static constexpr int kMaxSequenceLength = 64;

  // Feeds bytes; a sequence may be split anywhere between calls.
  void advance(AnsiHandler& handler, std::string_view bytes) {
    // The replay sends one byte per call: spare it the loop of advanceBytes.
    if (bytes.size() == 1) {
      advanceOne(handler, bytes.data());
      return;
    }
    advanceBytes(handler, bytes);
  }

  // Every byte but CR, LF, BS, TAB, BEL and ESC.
  static constexpr bool isGlyph(char c) {
    switch (static_cast<unsigned char>(c)) {
      case 0x07:
      case 0x08:
      case 0x09:
      case 0x0A:
      case 0x0D:
      case 0x1B:
        return false;
      default:
        return true;
    }
  }

  // False while a sequence is half read.
  bool inGround() const { return state_ == State::ground; }

 private:
  enum class State : std::uint8_t {
    ground,
    escape,
    escapeIntermediate,
    csiEntry,
    csiParam,
    csiIntermediate,
    csiIgnore,
    csiQuoted,     // an ANSI.SYS key reassignment's quoted text
    string,        // OSC, DCS, SOS, PM and APC: the payload is swallowed
    stringEscape,  // ESC inside a string: a following '\' ends it
  };

  void advanceBytes(AnsiHandler& handler, std::string_view bytes);
  // One byte: the bytes most art is made of (glyphs, ESC [, digits, ';' and final bytes)
  // in a few steps each, the rest through stepInSequence.
  void advanceOne(AnsiHandler& handler, const char* byte) {
    const auto b = static_cast<std::uint8_t>(*byte);
    switch (state_) {
      case State::ground:
        if (isGlyph(*byte)) {
          handler.print({byte, 1});
        } else if (b == 0x1B) {
          beginEscape();
        } else {
          handler.execute(b);
        }
        return;
      case State::escape:
        if (b == '[') {
          ++length_;
          beginCsi();
          return;
        }
        break;
      case State::csiEntry:
      case State::csiParam:
        if (stepInParameters(handler, b)) return;
        break;
      default:
        break;
    }
    stepInSequence(handler, byte);
  }
  // Inside ESC [ parameters, digits, ';' and the final byte are taken here, as wholeCsi
  // takes them. False for any other byte, left to stepInSequence.
  bool stepInParameters(AnsiHandler& handler, std::uint8_t b) {
    if (length_ >= kMaxSequenceLength - 1) return false;
    if (b >= '0' && b <= '9') {
      ++length_;
      state_ = State::csiParam;
      hasParams_ = true;
      const std::uint32_t value = current_ == CsiSequence::kOmitted ? 0 : current_;
      current_ = std::min<std::uint32_t>(value * 10 + (b - '0'), CsiSequence::kMaxValue);
      return true;
    }
    if (b == ';') {
      ++length_;
      state_ = State::csiParam;
      hasParams_ = true;
      if (sequence_.count < CsiSequence::kMaxParams) {
        if (subParameter_)
          sequence_.subParameters |= static_cast<std::uint16_t>(1u << sequence_.count);
        sequence_.params[sequence_.count++] = static_cast<std::uint16_t>(current_);
      }
      current_ = CsiSequence::kOmitted;
      subParameter_ = false;
      return true;
    }
    if (b >= 0x40 && b <= 0x7E) {
      dispatchCsi(handler, b);
      return true;
    }
    return false;
  }
  // The sequence starting at `escape` when it is whole and plain: the byte after it, or
  // nullptr (and nothing done) for the state machine to take it.
  const char* wholeCsi(AnsiHandler& handler, const char* escape, const char* end);
  void stepInSequence(AnsiHandler& handler, const char* byte);
  void onEscape(AnsiHandler& handler, const char* byte);
  void onEscapeIntermediate(AnsiHandler& handler, const char* byte);
  void onCsi(AnsiHandler& handler, const char* byte);
  void onCsiIntermediate(AnsiHandler& handler, const char* byte);
  void onCsiIgnore(AnsiHandler& handler, const char* byte);
  void onCsiQuoted(std::uint8_t byte);
  void onString(std::uint8_t byte);
  // A byte that cannot belong to the sequence: executed if it is a control,
  // otherwise the sequence is dropped and the byte drawn.
  void onStray(AnsiHandler& handler, const char* byte);
  void groundByte(AnsiHandler& handler, const char* byte);

  void beginEscape() {
    state_ = State::escape;
    length_ = 1;
  }
  void beginCsi() {
    state_ = State::csiEntry;
    leader_ = 0;
    intermediate_ = 0;
    hasParams_ = false;
    current_ = CsiSequence::kOmitted;
    subParameter_ = false;
    sequence_.count = 0;
    sequence_.subParameters = 0;
  }
  void addDigit(std::uint8_t digit);
  void endParam();
  void dispatchCsi(AnsiHandler& handler, std::uint8_t finalByte);

  State state_ = State::ground;
  int length_ = 0;
  std::uint8_t leader_ = 0;
  std::uint8_t intermediate_ = 0;
  bool hasParams_ = false;
  std::uint32_t current_ = CsiSequence::kOmitted;
  bool subParameter_ = false;  // the parameter being read follows a ':'
  CsiSequence sequence_;
};

}  // namespace meriskad
