/*
 * Writes terminal output as asciicast lines, keeping UTF-8 characters whole. output adds bytes to
 * pending_, wholeCharacters finds how much of it can go out, and writeEvent turns that part into
 * one timed JSON line. What remains is the start of a character, held until later bytes complete
 * it or finish writes it as it is.
 */
#include "export/Asciicast.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace meriskad {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// How many bytes the well-formed UTF-8 character at the front of `text` takes: 0 when
// the bytes there are no character, and -1 when they are the start of one cut short.
int characterLength(std::string_view text) {
  // char may be signed, so bytes are compared as unsigned. The text must not be empty, since the
  // lead byte is read unchecked.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte, per the lead byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < static_cast<std::size_t>(length); ++i) {
    // Reached only when the bytes so far fit: E2 82 alone gives -1, while E2 41 gives 0.
    if (i >= text.size()) return -1;
    const unsigned next = byte(i);
    if (i == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The length of `text` less a character cut short at its end.
std::size_t wholeCharacters(std::string_view text) {
  // A character takes at most four bytes, so one cut short has at most three to look back over.
  const std::size_t from = text.size() > 3 ? text.size() - 3 : 0;
  for (std::size_t i = text.size(); i-- > from;) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation
    // The last lead byte decides: for 'a' E2 82 the result is 1, holding back two bytes. Malformed
    // bytes count as whole, so they never wait for a completion that cannot come.
    return characterLength(text.substr(i)) == -1 ? i : text.size();
  }
  return text.size();
}

void appendSeconds(std::string& out, std::chrono::nanoseconds elapsed) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  std::array<char, 24> digits{};
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), micros / 1000000).ptr;
  out.append(digits.data(), end);
  out.push_back('.');
  end = std::to_chars(digits.data(), digits.data() + digits.size(), micros % 1000000).ptr;
  // Restores the leading zeros of the fraction: 1050000 microseconds leave 50000, five digits, so
  // one zero goes first and the result is 1.050000.
  out.append(6 - static_cast<std::size_t>(end - digits.data()), '0');
  out.append(digits.data(), end);
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80) {
      const int length = characterLength(text.substr(i));
      if (length > 0) {
        out.append(text.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
      } else {
        out.append(kReplacement);
        // Skips a single byte, so a valid character right after a bad one is still read.
        ++i;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (code < 0x20 || code == 0x7F) {
          constexpr std::string_view hex = "0123456789abcdef";
          out.append("\\u00");
          out.push_back(hex[code >> 4]);
          out.push_back(hex[code & 15]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

AsciicastWriter::AsciicastWriter(std::ostream& out, const AsciicastHeader& header) : out_(out) {
  std::string line = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                     ", \"height\": " + std::to_string(header.height);
  if (header.timestamp) line += ", \"timestamp\": " + std::to_string(*header.timestamp);
  if (header.title) line += ", \"title\": " + jsonString(*header.title);
  line += "}\n";
  out_ << line;
}

AsciicastWriter::~AsciicastWriter() {
  // Skipped after an explicit finish, so the destructor does not flush the stream again.
  if (!finished_) finish();
}

void AsciicastWriter::output(std::chrono::nanoseconds elapsed, std::string_view bytes) {
  // Players expect time to run forward; a clock can only be trusted to that far.
  elapsed = std::max(elapsed, last_);
  pending_.append(bytes);
  const std::size_t whole = wholeCharacters(pending_);
  // Nothing is complete yet, so no event is written and the bytes take the time of the call that
  // completes them.
  if (whole == 0) return;
  writeEvent(elapsed, std::string_view(pending_).substr(0, whole));
  // Erased only after the write, because the event's text is a view into pending_.
  pending_.erase(0, whole);
}

void AsciicastWriter::finish() {
  finished_ = true;
  // No more bytes are coming, so jsonString replaces each leftover byte with U+FFFD, at the time
  // of the last event.
  if (!pending_.empty()) writeEvent(last_, pending_);
  pending_.clear();
  out_.flush();
}

void AsciicastWriter::writeEvent(std::chrono::nanoseconds elapsed, std::string_view text) {
  last_ = elapsed;
  std::string line = "[";
  appendSeconds(line, elapsed);
  line += ", \"o\", ";
  line += jsonString(text);
  line += "]\n";
  out_ << line;
}

}  // namespace meriskad
