#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace meriskad {

// PC scan codes of the extended keys the keyboard reports, in one place.
namespace scanCodes {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 follow on: 59 to 68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
// No PC key has these: the codes the program gives the mouse wheel's two ways.
inline constexpr std::uint8_t kWheelUp = 0xF8;
inline constexpr std::uint8_t kWheelDown = 0xF9;
// Nor this: the terminal changed size, for a wait that asked to be told.
inline constexpr std::uint8_t kTerminalResized = 0xFA;
// Alt with a letter gives the scan code of the letter's key, the same for both cases.
inline constexpr std::array<std::uint8_t, 26> kLetters = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
};
}  // namespace scanCodes

// The result of a key poll: empty (no key), one byte (an ordinary key's character
// code), or the byte 0 followed by a PC scan code (an extended key). Compared
// exactly, whole: "a" is not "A", and the empty KeyString matches no key.
class KeyString {
 public:
  constexpr KeyString() = default;
  constexpr explicit KeyString(char code) : bytes_{code, '\0'}, size_(1) {}
  static constexpr KeyString extended(std::uint8_t scanCode) {
    KeyString key;
    key.bytes_ = {'\0', static_cast<char>(scanCode)};
    key.size_ = 2;
    return key;
  }

  [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  [[nodiscard]] constexpr bool isOrdinary() const { return size_ == 1; }
  [[nodiscard]] constexpr bool isExtended() const { return size_ == 2; }
  // An ordinary key's character code; 0 for the others.
  [[nodiscard]] constexpr char character() const { return size_ == 1 ? bytes_[0] : '\0'; }
  // An extended key's scan code; 0 for the others.
  [[nodiscard]] constexpr std::uint8_t scanCode() const {
    return size_ == 2 ? static_cast<std::uint8_t>(bytes_[1]) : 0;
  }
  [[nodiscard]] constexpr std::string_view bytes() const { return {bytes_.data(), size_}; }

  friend constexpr bool operator==(const KeyString&, const KeyString&) = default;
  // The key against its bytes: key == "+" or key == "\x1b".
  friend constexpr bool operator==(const KeyString& key, std::string_view bytes) {
    return key.bytes() == bytes;
  }

 private:
  // Bytes past size_ stay 0, so equal keys compare equal member by member.
  std::array<char, 2> bytes_{};
  std::uint8_t size_ = 0;
};

// Shows the key for test failures and traces: "a", "ESC" or "0;59".
std::ostream& operator<<(std::ostream& out, const KeyString& key);

namespace keys {
inline constexpr KeyString kEscape{'\x1b'};
inline constexpr KeyString kEnter{'\r'};
inline constexpr KeyString kBackspace{'\b'};
inline constexpr KeyString kTab{'\t'};
inline constexpr KeyString kShiftTab = KeyString::extended(scanCodes::kShiftTab);
inline constexpr KeyString kF1 = KeyString::extended(scanCodes::kF1);
inline constexpr KeyString kHome = KeyString::extended(scanCodes::kHome);
inline constexpr KeyString kUpArrow = KeyString::extended(scanCodes::kUp);
inline constexpr KeyString kPageUp = KeyString::extended(scanCodes::kPageUp);
inline constexpr KeyString kLeftArrow = KeyString::extended(scanCodes::kLeft);
inline constexpr KeyString kRightArrow = KeyString::extended(scanCodes::kRight);
inline constexpr KeyString kEnd = KeyString::extended(scanCodes::kEnd);
inline constexpr KeyString kDownArrow = KeyString::extended(scanCodes::kDown);
inline constexpr KeyString kPageDown = KeyString::extended(scanCodes::kPageDown);
inline constexpr KeyString kInsert = KeyString::extended(scanCodes::kInsert);
inline constexpr KeyString kDelete = KeyString::extended(scanCodes::kDelete);
// A notch of the mouse wheel, from the terminal's mouse reports; see KeyDecoder.
inline constexpr KeyString kWheelUp = KeyString::extended(scanCodes::kWheelUp);
inline constexpr KeyString kWheelDown = KeyString::extended(scanCodes::kWheelDown);
// The terminal changed size; see Console::setResizeKeys.
inline constexpr KeyString kTerminalResized = KeyString::extended(scanCodes::kTerminalResized);
// Alt with a letter of either case.
constexpr KeyString altLetter(char letter) {
  const int lower = letter | 0x20;
  return KeyString::extended(scanCodes::kLetters[static_cast<std::size_t>(lower - 'a')]);
}
}  // namespace keys

}  // namespace meriskad
