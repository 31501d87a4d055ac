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
    if (progress_.state != State::ground) {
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
    if (progress_.state == State::string) {
      progress_.state = State::stringEscape;
    } else {
      beginEscape();
    }
    return;
  }
  // A string runs to its end whatever its length (a sixel image is one): only its state is kept.
  if (progress_.state == State::string) {
    onString(b);
    return;
  }
  ++progress_.length;
  switch (progress_.state) {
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
        progress_.state = State::ground;
      } else {
        // The ESC ended the string and begins a sequence of its own.
        progress_.state = State::escape;
        progress_.length = 2;
        onEscape(handler, byte);
      }
      break;
  }
  // A lone ESC[ or a runaway parameter list must not swallow the rest of the art.
  if (progress_.state != State::ground && progress_.length >= kMaxSequenceLength)
    progress_.state = State::ground;
}

void AnsiParser::onEscape(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (b == '[') {
    beginCsi();
  } else if (opensString(b)) {
    progress_.state = State::string;
  } else if (isIntermediate(b)) {
    progress_.state = State::escapeIntermediate;
  } else {
    // DOS knows no other escape: the ESC is dropped and the byte is ordinary.
    progress_.state = State::ground;
    groundByte(handler, byte);
  }
}

void AnsiParser::onEscapeIntermediate(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (isIntermediate(b)) return;
  if (b >= 0x30 && b <= 0x7E) {
    progress_.state = State::ground;  // a complete escape sequence we have no use for
    return;
  }
  onStray(handler, byte);
}

void AnsiParser::onCsi(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (isDigit(b)) {
    addDigit(static_cast<std::uint8_t>(b - '0'));
    progress_.state = State::csiParam;
  } else if (b == ';' || b == ':') {
    endParam();
    progress_.subParameter = b == ':';
    progress_.state = State::csiParam;
  } else if (b == '"') {
    // ESC[0;68;"dir";13p: the quoted text must not end the sequence at its first letter.
    progress_.state = State::csiQuoted;
  } else if (isPrivateMarker(b) && progress_.state == State::csiEntry) {
    progress_.leader = b;
    progress_.state = State::csiParam;
  } else if (isParamByte(b)) {
    progress_.state = State::csiIgnore;  // a marker out of place
  } else if (isIntermediate(b)) {
    progress_.intermediate = b;
    progress_.state = State::csiIntermediate;
  } else if (isFinal(b)) {
    dispatchCsi(handler, b);
  } else {
    onStray(handler, byte);
  }
}

void AnsiParser::onCsiIntermediate(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (isIntermediate(b) || isParamByte(b)) {
    progress_.state = State::csiIgnore;  // one intermediate is all any sequence we know uses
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
    progress_.state = State::ground;
    return;
  }
  onStray(handler, byte);
}

void AnsiParser::onCsiQuoted(std::uint8_t byte) {
  if (byte == '"') progress_.state = State::csiParam;
}

void AnsiParser::onString(std::uint8_t byte) {
  // xterm lets BEL end an OSC; taking it for every string costs nothing.
  if (byte == kBel) progress_.state = State::ground;
}

void AnsiParser::onStray(AnsiHandler& handler, const char* byte) {
  const std::uint8_t b = asByte(byte);
  if (classOf(b) == ByteClass::control) {
    handler.execute(b);  // as a VT does: controls act in the middle of a sequence
    return;
  }
  progress_.state = State::ground;
  handler.print({byte, 1});
}

}  // namespace meriskad
