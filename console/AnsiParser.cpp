#include "console/AnsiParser.hpp"

#include <algorithm>

namespace meriskad {

namespace {

constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kEsc = 0x1B;

enum class ByteClass : std::uint8_t { glyph, control, escape };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (std::size_t byte = 0; byte < classes.size(); ++byte) {
    const bool glyph = AnsiParser::isGlyph(static_cast<char>(byte));
    classes[byte] = glyph ? ByteClass::glyph : ByteClass::control;
  }
  classes[kEsc] = ByteClass::escape;
  return classes;
}();

constexpr ByteClass classOf(std::uint8_t byte) {
  return kByteClasses[byte];
}
constexpr std::uint8_t asByte(const char* p) {
  return static_cast<std::uint8_t>(*p);
}

constexpr bool isIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
constexpr bool isFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
constexpr bool isDigit(std::uint8_t b) {
  return b >= '0' && b <= '9';
}
constexpr bool isPrivateMarker(std::uint8_t b) {
  return b >= 0x3C && b <= 0x3F;
}
constexpr bool isParamByte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
constexpr bool opensString(std::uint8_t b) {
  return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

}  // namespace

void AnsiParser::advanceBytes(AnsiHandler& handler, std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (state_ != State::ground) {
      stepInSequence(handler, p++);
      continue;
    }
    if (asByte(p) == kEsc) {
      if (const char* after = wholeCsi(handler, p, end)) {
        p = after;
        continue;
      }
    }
    // Glyphs are by far the most common bytes: hand over the whole run at once.
    const char* runEnd = p;
    while (runEnd < end && classOf(asByte(runEnd)) == ByteClass::glyph)
      ++runEnd;
    if (runEnd != p) {
      handler.print({p, static_cast<std::size_t>(runEnd - p)});
      p = runEnd;
      continue;
    }
    groundByte(handler, p++);
  }
}

// Most of escape-heavy art is plain ESC [ numbers ; numbers final, whole in one buffer: such
// a sequence is read in one tight loop and dispatched at once, exactly as the state machine
// would. Anything else (a private marker, an intermediate, a control inside, a sequence the
// buffer cuts or that runs past the length limit) is left to the state machine: nothing
// has changed by then.
const char* AnsiParser::wholeCsi(AnsiHandler& handler, const char* escape, const char* end) {
  if (end - escape < 3 || escape[1] != '[') return nullptr;
  const char* const limit = escape + std::min<std::ptrdiff_t>(end - escape, kMaxSequenceLength);
  CsiSequence& sequence = sequence_;
  sequence.count = 0;
  sequence.subParameters = 0;
  std::uint32_t current = CsiSequence::kOmitted;
  bool hasParams = false;
  for (const char* p = escape + 2; p < limit; ++p) {
    const std::uint8_t b = asByte(p);
    if (isDigit(b)) {
      const std::uint32_t value = current == CsiSequence::kOmitted ? 0 : current;
      current = std::min<std::uint32_t>(value * 10 + (b - '0'), CsiSequence::kMaxValue);
      hasParams = true;
    } else if (b == ';') {
      if (sequence.count < CsiSequence::kMaxParams)
        sequence.params[sequence.count++] = static_cast<std::uint16_t>(current);
      current = CsiSequence::kOmitted;
      hasParams = true;
    } else if (isFinal(b)) {
      if (hasParams && sequence.count < CsiSequence::kMaxParams)
        sequence.params[sequence.count++] = static_cast<std::uint16_t>(current);
      sequence.key = csiKey(static_cast<char>(b));
      handler.csiDispatch(sequence);
      return p + 1;
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

void AnsiParser::groundByte(AnsiHandler& handler, const char* byte) {
  switch (classOf(asByte(byte))) {
    case ByteClass::glyph:
      handler.print({byte, 1});
      break;
    case ByteClass::control:
      handler.execute(asByte(byte));
      break;
    case ByteClass::escape:
      beginEscape();
      break;
  }
}

void AnsiParser::stepInSequence(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (b == kEsc) {
    // ESC inside a string may start its terminator; anywhere else it starts over.
    if (state_ == State::string) {
      state_ = State::stringEscape;
    } else {
      beginEscape();
    }
    return;
  }
  // A string runs to its end whatever its length (a sixel image is one): only its state is kept.
  if (state_ == State::string) {
    onString(b);
    return;
  }
  ++length_;
  switch (state_) {
    case State::ground:
      break;
    case State::escape:
      onEscape(handler, byte);
      break;
    case State::escapeIntermediate:
      onEscapeIntermediate(handler, byte);
      break;
    case State::csiEntry:
    case State::csiParam:
      onCsi(handler, byte);
      break;
    case State::csiIntermediate:
      onCsiIntermediate(handler, byte);
      break;
    case State::csiIgnore:
      onCsiIgnore(handler, byte);
      break;
    case State::csiQuoted:
      onCsiQuoted(b);
      break;
    case State::string:
      break;
    case State::stringEscape:
      if (b == '\\') {
        state_ = State::ground;
      } else {
        // The ESC ended the string and begins a sequence of its own.
        state_ = State::escape;
        length_ = 2;
        onEscape(handler, byte);
      }
      break;
  }
  // A lone ESC[ or a runaway parameter list must not swallow the rest of the art.
  if (state_ != State::ground && length_ >= kMaxSequenceLength) state_ = State::ground;
}

void AnsiParser::onEscape(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (b == '[') {
    beginCsi();
  } else if (opensString(b)) {
    state_ = State::string;
  } else if (isIntermediate(b)) {
    state_ = State::escapeIntermediate;
  } else {
    // DOS knows no other escape: the ESC is dropped and the byte is ordinary.
    state_ = State::ground;
    groundByte(handler, byte);
  }
}

void AnsiParser::onEscapeIntermediate(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (isIntermediate(b)) return;
  if (b >= 0x30 && b <= 0x7E) {
    state_ = State::ground;  // a complete escape sequence we have no use for
    return;
  }
  onStray(handler, byte);
}

void AnsiParser::onCsi(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (isDigit(b)) {
    addDigit(static_cast<std::uint8_t>(b - '0'));
    state_ = State::csiParam;
  } else if (b == ';' || b == ':') {
    endParam();
    subParameter_ = b == ':';
    state_ = State::csiParam;
  } else if (b == '"') {
    // ESC[0;68;"dir";13p: the quoted text must not end the sequence at its first letter.
    state_ = State::csiQuoted;
  } else if (isPrivateMarker(b) && state_ == State::csiEntry) {
    leader_ = b;
    state_ = State::csiParam;
  } else if (isParamByte(b)) {
    state_ = State::csiIgnore;  // a marker out of place
  } else if (isIntermediate(b)) {
    intermediate_ = b;
    state_ = State::csiIntermediate;
  } else if (isFinal(b)) {
    dispatchCsi(handler, b);
  } else {
    onStray(handler, byte);
  }
}

void AnsiParser::onCsiIntermediate(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (isIntermediate(b) || isParamByte(b)) {
    state_ = State::csiIgnore;  // one intermediate is all any sequence we know uses
  } else if (isFinal(b)) {
    dispatchCsi(handler, b);
  } else {
    onStray(handler, byte);
  }
}

void AnsiParser::onCsiIgnore(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (isIntermediate(b) || isParamByte(b)) return;
  if (isFinal(b)) {
    state_ = State::ground;
    return;
  }
  onStray(handler, byte);
}

void AnsiParser::onCsiQuoted(std::uint8_t byte) {
  if (byte == '"') state_ = State::csiParam;
}

void AnsiParser::onString(std::uint8_t byte) {
  // xterm lets BEL end an OSC; taking it for every string costs nothing.
  if (byte == kBel) state_ = State::ground;
}

void AnsiParser::onStray(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (classOf(b) == ByteClass::control) {
    handler.execute(b);  // as a VT does: controls act in the middle of a sequence
    return;
  }
  state_ = State::ground;
  handler.print({byte, 1});
}

void AnsiParser::addDigit(std::uint8_t digit) {
  hasParams_ = true;
  const std::uint32_t value = current_ == CsiSequence::kOmitted ? 0 : current_;
  current_ = std::min<std::uint32_t>(value * 10 + digit, CsiSequence::kMaxValue);
}

void AnsiParser::endParam() {
  hasParams_ = true;
  if (sequence_.count < CsiSequence::kMaxParams) {
    if (subParameter_) sequence_.subParameters |= static_cast<std::uint16_t>(1u << sequence_.count);
    sequence_.params[sequence_.count++] = static_cast<std::uint16_t>(current_);
  }
  current_ = CsiSequence::kOmitted;
}

void AnsiParser::dispatchCsi(AnsiHandler& handler, std::uint8_t finalByte) {
  if (hasParams_) endParam();
  sequence_.key = csiKey(static_cast<char>(finalByte), static_cast<char>(leader_),
                         static_cast<char>(intermediate_));
  state_ = State::ground;
  handler.csiDispatch(sequence_);
}

}  // namespace meriskad
