#include "console/KeyDecoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace meriskad {
namespace {

constexpr unsigned char kEsc = 27;
constexpr unsigned char kDel = 127;
constexpr unsigned char kEnterByte = '\r';
constexpr unsigned char kBackspaceByte = '\b';

using namespace scanCodes;

constexpr KeyString extended(int scanCode) {
  return KeyString::extended(static_cast<std::uint8_t>(scanCode));
}

constexpr KeyString plain(unsigned char byte) {
  return KeyString(static_cast<char>(byte));
}

bool isLetter(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool isParameter(unsigned char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool isIntermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool isFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

std::optional<KeyString> keyForByte(unsigned char byte) {
  switch (byte) {
    case 0:  // Ctrl+Space: a lone 0 would read as half an extended key
      return std::nullopt;
    case '\n':  // the Enter of terminals that send LF
    case '\r':
      return plain(kEnterByte);
    case kDel:  // the terminal's Backspace key
      return plain(kBackspaceByte);
    default:
      return plain(byte);
  }
}

// The final letter shared by CSI and SS3 forms (xterm, rxvt).
std::optional<KeyString> keyForCursorLetter(unsigned char finalByte) {
  switch (finalByte) {
    case 'A':
    case 'a':  // rxvt with Shift or Ctrl
      return extended(kUp);
    case 'B':
    case 'b':
      return extended(kDown);
    case 'C':
    case 'c':
      return extended(kRight);
    case 'D':
    case 'd':
      return extended(kLeft);
    case 'H':
      return extended(kHome);
    case 'F':
      return extended(kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return extended(kF1 + (finalByte - 'P'));
    default:
      return std::nullopt;
  }
}

// The numbered keys, ESC "[" n "~": VT220, rxvt and the Linux console together.
std::optional<KeyString> keyForNumber(int number) {
  switch (number) {
    case 1:  // Linux console; VT220 Find
    case 7:  // rxvt
      return extended(kHome);
    case 2:
      return extended(kInsert);
    case 3:
      return extended(kDelete);
    case 4:  // Linux console; VT220 Select
    case 8:  // rxvt
      return extended(kEnd);
    case 5:
      return extended(kPageUp);
    case 6:
      return extended(kPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return extended(kF1 + (number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return extended(kF1 + 5 + (number - 17));
    case 23:
      return extended(kF11);
    case 24:
      return extended(kF12);
    default:  // 200 and 201 mark a paste: dropped so the text comes as plain keys
      return std::nullopt;
  }
}

// Keypad keys in application mode, left on by some other program: give back
// what they say on the key cap, "+" and "-" above all.
std::optional<KeyString> keyForKeypad(unsigned char finalByte) {
  if (finalByte == 'M') return plain(kEnterByte);
  if (finalByte == 'X') return plain('=');
  if (finalByte >= 'j' && finalByte <= 'y') {
    static constexpr std::string_view kCaps = "*+,-./0123456789";
    return plain(static_cast<unsigned char>(kCaps[static_cast<std::size_t>(finalByte - 'j')]));
  }
  return std::nullopt;
}

struct CsiParameters {
  bool privateMarker = false;  // "<", "=", ">" or "?" first: reports and mouse, not keys
  std::optional<int> first;    // modifiers after the first ";" are ignored
};

CsiParameters parseParameters(std::string_view parameters) {
  CsiParameters result;
  if (!parameters.empty() && parameters.front() >= '<') {
    result.privateMarker = true;
    return result;
  }
  int value = 0;
  const auto [end, error] =
      std::from_chars(parameters.data(), parameters.data() + parameters.size(), value);
  if (error == std::errc{} && end != parameters.data()) result.first = value;
  return result;
}

// The button code of an SGR mouse report, "b;x;y" after ESC "[<": three numbers, no
// more, no fewer.
std::optional<int> sgrButtonCode(std::string_view parameters) {
  std::optional<int> code;
  int fields = 0;
  for (;;) {
    if (parameters.empty() || parameters.front() < '0' || parameters.front() > '9')
      return std::nullopt;
    int value = 0;
    const char* const end = parameters.data() + parameters.size();
    const auto [stop, error] = std::from_chars(parameters.data(), end, value);
    if (error != std::errc{}) return std::nullopt;
    if (++fields == 1) code = value;
    parameters.remove_prefix(static_cast<std::size_t>(stop - parameters.data()));
    if (parameters.empty()) return fields == 3 ? code : std::nullopt;
    if (parameters.front() != ';') return std::nullopt;
    parameters.remove_prefix(1);
  }
}

// A report's button code without its Shift, Alt and Ctrl bits: 64 and 65 are the wheel
// turned up and down. Presses, releases, moves and the sideways wheel are no key.
std::optional<KeyString> wheelKeyFor(int buttonCode) {
  constexpr int kModifierBits = 4 | 8 | 16;
  switch (buttonCode & ~kModifierBits) {
    case 64:
      return keys::kWheelUp;
    case 65:
      return keys::kWheelDown;
    default:
      return std::nullopt;
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, TimePoint now) {
  expire(now);
  if (bytes.empty()) return;
  for (const char byte : bytes)
    advance(static_cast<unsigned char>(byte));
  lastByteAt_ = now;
}

void KeyDecoder::expire(TimePoint now) {
  if (state_ == State::ground || now - lastByteAt_ < escapeDelay_) return;
  if (state_ == State::escape) {
    push(plain(kEsc));
  } else if (state_ == State::ss3 && pending_.size() == 2) {
    push(keys::altLetter('o'));  // ESC "O" alone was Alt+O
  } else if (state_ == State::utf8) {
    push(kForeignCharacter);  // a character cut short is still one key press
  }
  // An unfinished CSI or SS3 sequence or mouse report is dropped: it was never a key.
  reset();
}

std::optional<KeyString> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  const KeyString key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<TimePoint> KeyDecoder::expiryDeadline() const {
  if (state_ == State::ground) return std::nullopt;
  return lastByteAt_ + escapeDelay_;
}

void KeyDecoder::clear() {
  keys_.clear();
  reset();
}

void KeyDecoder::setWheelWanted(bool wanted) {
  wheelWanted_ = wanted;
  if (wanted) return;
  std::erase_if(
      keys_, [](const KeyString& key) { return key == keys::kWheelUp || key == keys::kWheelDown; });
}

void KeyDecoder::advance(unsigned char byte) {
  switch (state_) {
    case State::ground:
      return advanceGround(byte);
    case State::escape:
      return advanceEscape(byte);
    case State::csi:
      return advanceCsi(byte);
    case State::linuxFunctionKey:
      return advanceLinuxFunctionKey(byte);
    case State::ss3:
      return advanceSs3(byte);
    case State::utf8:
      return advanceUtf8(byte);
    case State::sgrMouse:
      return advanceSgrMouse(byte);
    case State::x10Mouse:
      return advanceX10Mouse(byte);
  }
}

void KeyDecoder::advanceGround(unsigned char byte) {
  if (byte == kEsc) return enter(State::escape, byte);
  if (byte < 0x80) return push(keyForByte(byte));
  // Lead bytes of 2-, 3- and 4-byte UTF-8; anything else high is one foreign key.
  if (byte >= 0xC2 && byte <= 0xF4) {
    bytesMissing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    return enter(State::utf8, byte);
  }
  push(kForeignCharacter);
}

void KeyDecoder::advanceEscape(unsigned char byte) {
  if (byte == '[') return enter(State::csi, byte);
  if (byte == 'O') return enter(State::ss3, byte);
  if (byte == kEsc) {
    push(plain(kEsc));  // the first Escape was a key; the second may start a sequence
    return enter(State::escape, byte);
  }
  if (byte >= 0x80) return abandonFor(byte);  // Alt with a foreign character: that character
  if (isLetter(byte)) push(keys::altLetter(static_cast<char>(byte)));
  // Alt with anything but a letter has no PC code: swallowed.
  reset();
}

void KeyDecoder::advanceCsi(unsigned char byte) {
  // rxvt ends Shift+key with "$", which by the book is an intermediate; no key
  // sequence uses it as one, so it ends the sequence here. After "?" it is a report's
  // intermediate (a DECRQM answer, "CSI ? 2026 ; 2 $ y"), which no key sends.
  const bool report = pending_.size() > 2 && pending_[2] == '?';
  if (byte == '$' && !report) return finishCsi(byte);
  const bool first = pending_.size() == 2;
  if (byte == '<' && first) return enter(State::sgrMouse, byte);
  if (isParameter(byte) || isIntermediate(byte)) return keep(byte);
  if (!isFinal(byte)) return abandonFor(byte);
  if (byte == '[' && first) return enter(State::linuxFunctionKey, byte);
  if (byte == 'M' && first) {  // no key ends in a bare "M": the button and position follow
    bytesMissing_ = 3;
    return enter(State::x10Mouse, byte);
  }
  finishCsi(byte);
}

void KeyDecoder::advanceSgrMouse(unsigned char byte) {
  if (isParameter(byte) || isIntermediate(byte)) return keep(byte);
  if (!isFinal(byte)) return abandonFor(byte);
  finishSgrMouse(byte);
}

// The button, the column and the row, each a byte 32 up; a control byte is a key that
// cut the report short.
void KeyDecoder::advanceX10Mouse(unsigned char byte) {
  if (byte < 0x20) return abandonFor(byte);
  keep(byte);
  if (--bytesMissing_ > 0) return;
  const int buttonCode = static_cast<unsigned char>(pending_[3]) - 32;
  reset();
  pushMouse(buttonCode);
}

void KeyDecoder::advanceLinuxFunctionKey(unsigned char byte) {
  if (!isFinal(byte)) return abandonFor(byte);
  if (byte >= 'A' && byte <= 'E') push(extended(kF1 + (byte - 'A')));
  reset();
}

void KeyDecoder::advanceSs3(unsigned char byte) {
  if (isParameter(byte)) return keep(byte);  // old xterms put modifiers here
  if (!isFinal(byte)) return abandonFor(byte);
  finishSs3(byte);
}

void KeyDecoder::advanceUtf8(unsigned char byte) {
  if (byte < 0x80 || byte > 0xBF) {
    push(kForeignCharacter);
    return abandonFor(byte);
  }
  if (--bytesMissing_ == 0) {
    push(kForeignCharacter);
    reset();
  }
}

void KeyDecoder::enter(State state, unsigned char byte) {
  if (state == State::escape) reset();
  state_ = state;
  keep(byte);
}

void KeyDecoder::keep(unsigned char byte) {
  if (pending_.size() >= kMaxPendingBytes) {
    overflowed_ = true;
    return;
  }
  pending_.push_back(static_cast<char>(byte));
}

void KeyDecoder::abandonFor(unsigned char byte) {
  reset();
  advanceGround(byte);
}

void KeyDecoder::finishCsi(unsigned char finalByte) {
  const bool intact = !overflowed_;
  const auto [privateMarker, first] =
      parseParameters(std::string_view(pending_).substr(2));  // after ESC "["
  const bool hasIntermediate = std::any_of(pending_.begin(), pending_.end(), [](char byte) {
    return isIntermediate(static_cast<unsigned char>(byte));
  });
  reset();
  if (!intact || privateMarker || hasIntermediate) return;
  if (finalByte == 'Z') return push(extended(kShiftTab));
  // rxvt marks Ctrl, Shift and both with "^", "$" and "@" where others send "~".
  if (finalByte == '~' || finalByte == '^' || finalByte == '$' || finalByte == '@') {
    if (first) push(keyForNumber(*first));
    return;
  }
  // xterm sends ESC "[1;5A" for a modified key: the plain key's code will do.
  if (!first || *first == 1) push(keyForCursorLetter(finalByte));
}

void KeyDecoder::finishSs3(unsigned char finalByte) {
  const bool intact = !overflowed_;
  reset();
  if (!intact) return;
  if (auto key = keyForCursorLetter(finalByte)) return push(key);
  push(keyForKeypad(finalByte));
}

// "M" is a press, "m" a release; the wheel has only presses.
void KeyDecoder::finishSgrMouse(unsigned char finalByte) {
  const std::optional<int> buttonCode = overflowed_ || finalByte != 'M'
                                            ? std::nullopt
                                            : sgrButtonCode(std::string_view(pending_).substr(3));
  reset();
  if (buttonCode) pushMouse(*buttonCode);
}

void KeyDecoder::pushMouse(int buttonCode) {
  if (wheelWanted_) push(wheelKeyFor(buttonCode));
}

void KeyDecoder::reset() {
  state_ = State::ground;
  pending_.clear();
  overflowed_ = false;
  bytesMissing_ = 0;
}

void KeyDecoder::push(std::optional<KeyString> key) {
  if (!key || keys_.size() >= kMaxQueuedKeys) return;
  keys_.push_back(*key);
}

}  // namespace meriskad
