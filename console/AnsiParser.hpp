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
    if (bytes.size() == 1) {
      step(handler, bytes.data());
      return;
    }
    advanceBytes(handler, bytes);
  }

  // Feeds one byte, as the replay sends the art. The bytes most art is made of (glyphs,
  // ESC [, digits, ';' and final bytes) take a few steps each, the rest go through the state
  // machine. `Handler` is AnsiHandler or a final class derived from it, which the calls then
  // reach without a virtual call; a handler whose overrides are private makes the parser its
  // friend.
  template <typename Handler>
  [[gnu::always_inline]] void step(Handler& handler, const char* byte);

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
  bool inGround() const { return progress_.state == State::ground; }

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

  // Where the parser stands between bytes, in eight bytes: the one-byte step loads and
  // stores no more, and a new CSI sequence starts with one store.
  struct Progress {
    State state = State::ground;
    std::uint8_t length = 0;  // bytes of the sequence so far, ESC included
    std::uint8_t leader = 0;
    std::uint8_t intermediate = 0;
    std::uint16_t current = CsiSequence::kOmitted;  // the parameter being read
    std::uint8_t count = 0;                         // the parameters ended before it
    bool subParameter = false;                      // the parameter being read follows a ':'
  };
  static constexpr Progress kCsiStart{State::csiEntry, 2, 0, 0, CsiSequence::kOmitted, 0, false};

  void advanceBytes(AnsiHandler& handler, std::string_view bytes);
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
    progress_.state = State::escape;
    progress_.length = 1;
  }
  void beginCsi() {
    progress_ = kCsiStart;
    sequence_.subParameters = 0;
  }
  void addDigit(std::uint8_t digit) {
    const std::uint32_t value = progress_.current == CsiSequence::kOmitted ? 0 : progress_.current;
    progress_.current = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(value * 10 + digit, CsiSequence::kMaxValue));
  }
  void endParam() {
    Progress& p = progress_;
    if (p.count < CsiSequence::kMaxParams) {
      if (p.subParameter) sequence_.subParameters |= static_cast<std::uint16_t>(1u << p.count);
      sequence_.params[p.count++] = p.current;
    }
    p.current = CsiSequence::kOmitted;
  }
  template <typename Handler>
  void dispatchCsi(Handler& handler, std::uint8_t finalByte) {
    Progress& p = progress_;
    // Any digit or separator read leaves a parameter to end; a bare "ESC[m" has none.
    if (p.current != CsiSequence::kOmitted || p.count > 0) endParam();
    sequence_.key = csiKey(static_cast<char>(finalByte), static_cast<char>(p.leader),
                           static_cast<char>(p.intermediate));
    sequence_.count = p.count;
    p.state = State::ground;
    handler.csiDispatch(sequence_);
  }

  Progress progress_;
  CsiSequence sequence_;
};

template <typename Handler>
inline void AnsiParser::step(Handler& handler, const char* byte) {
  const auto b = static_cast<std::uint8_t>(*byte);
  Progress& p = progress_;
  switch (p.state) {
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
        beginCsi();
        return;
      }
      break;
    case State::csiEntry:
    case State::csiParam:
      // Inside ESC [ parameters digits, ';' and the final byte are taken here, as wholeCsi
      // takes them; the last byte the length allows is left to the state machine.
      if (p.length >= kMaxSequenceLength - 1) break;
      if (b >= '0' && b <= '9') {
        ++p.length;
        p.state = State::csiParam;
        addDigit(static_cast<std::uint8_t>(b - '0'));
        return;
      }
      if (b == ';') {
        ++p.length;
        p.state = State::csiParam;
        endParam();
        p.subParameter = false;
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        dispatchCsi(handler, b);
        return;
      }
      break;
    default:
      break;
  }
  stepInSequence(handler, byte);
}

}  // namespace meriskad
