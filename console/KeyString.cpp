/*
 * Writes a KeyString as readable text, ruling out empty and extended keys first because
 * character() gives 0 for both.
 */
#include "console/KeyString.hpp"

#include <ostream>

namespace meriskad {

std::ostream& operator<<(std::ostream& out, const KeyString& key) {
  if (key.empty()) return out << "(no key)";
  if (key.isExtended()) return out << "0;" << static_cast<int>(key.scanCode());
  const auto code = static_cast<unsigned char>(key.character());
  if (code == 27) return out << "ESC";
  // Enter, code 13, prints as \xd; std::dec then returns the stream to decimal.
  if (code < 32 || code >= 127)
    return out << "\\x" << std::hex << static_cast<int>(code) << std::dec;
  return out << '"' << key.character() << '"';
}

}  // namespace meriskad
