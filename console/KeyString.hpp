#pragma once

#include <string>

namespace meriskad {

// The result of a key poll: empty (no key), one byte (an ordinary key), or the
// byte 0 followed by a PC scan code (an extended key).
using KeyString = std::string;

namespace keys {
inline constexpr char kEscape = 27;
inline constexpr char kEnter = 13;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline const KeyString kF1{'\0', 59};
inline const KeyString kLeftArrow{'\0', 75};
inline const KeyString kRightArrow{'\0', 77};
}  // namespace keys

}  // namespace meriskad
