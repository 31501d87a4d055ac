/*
 * A strict JSON reader for the tests, written as a recursive descent over one string.
 * Parser::value looks at the next character and calls the method for that kind of value; object
 * and array call value again for what they hold. All of them share the position at_, and each
 * leaves it just past what it has read. The first error throws a JsonError with the byte position,
 * so no partial result comes out. The accessors of JsonValue throw as well when the value is of
 * another kind.
 */
#include "tests/support/Json.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "tests/support/Utf8.hpp"

namespace meriskad::testing {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonValue document() {
    JsonValue v = value();
    skipSpace();
    // Only white space may follow, so "1 2" fails here.
    if (at_ != text_.size()) fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw JsonError(what + " at byte " + std::to_string(at_));
  }
  bool atEnd() const { return at_ >= text_.size(); }
  // The '\0' at the end matches nothing the grammar looks for, so callers need no bounds check of
  // their own. Strings do check atEnd, to tell the end from a real NUL byte.
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++at_;
  }
  void skipSpace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      ++at_;
  }
  // Does not look at what follows: "truex" passes here, and the caller fails on the x.
  void literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) fail("bad literal");
    at_ += word.size();
  }

  JsonValue value() {
    skipSpace();
    switch (peek()) {
      case '{':
        return {object()};
      case '[':
        return {array()};
      case '"':
        return {string()};
      case 't':
        literal("true");
        return {true};
      case 'f':
        literal("false");
        return {false};
      case 'n':
        literal("null");
        return {nullptr};
      // Also takes the end of the text and stray characters, which number() rejects as "bad
      // value".
      default:
        return {number()};
    }
  }

  JsonObject object() {
    expect('{');
    JsonObject members;
    skipSpace();
    if (peek() == '}') {
      ++at_;
      return members;
    }
    for (;;) {
      skipSpace();
      // After a comma a key is required, so {"a":1,} fails on the closing brace.
      std::string key = string();
      skipSpace();
      expect(':');
      // emplace does not overwrite: a second "a" in one object is an error, reported after its
      // value has been read.
      if (!members.emplace(std::move(key), value()).second) fail("duplicate key");
      skipSpace();
      if (peek() == '}') {
        ++at_;
        return members;
      }
      expect(',');
    }
  }

  JsonArray array() {
    expect('[');
    JsonArray items;
    skipSpace();
    if (peek() == ']') {
      ++at_;
      return items;
    }
    for (;;) {
      // In [1,] value() meets the bracket and fails, so a trailing comma is refused here too.
      items.push_back(value());
      skipSpace();
      if (peek() == ']') {
        ++at_;
        return items;
      }
      expect(',');
    }
  }

  double number() {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    // A leading zero stands alone: for "01" the number ends after the 0, and the caller fails on
    // the 1.
    if (peek() == '0') {
      ++at_;
    } else if (peek() >= '1' && peek() <= '9') {
      while (std::isdigit(static_cast<unsigned char>(peek())))
        ++at_;
    } else {
      fail("bad value");
    }
    // Wants at least one digit, so "1." and "1e" fail.
    const auto digits = [&] {
      if (!std::isdigit(static_cast<unsigned char>(peek()))) fail("digit expected");
      while (std::isdigit(static_cast<unsigned char>(peek())))
        ++at_;
    };
    if (peek() == '.') {
      ++at_;
      digits();
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      digits();
    }
    // strtod needs a terminated string, which a view into the middle of the text is not, hence the
    // copy.
    return std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
  }

  unsigned hex4() {
    if (at_ + 4 > text_.size()) fail("short \\u escape");
    unsigned v = 0;
    const auto* first = text_.data() + at_;
    const auto result = std::from_chars(first, first + 4, v, 16);
    // from_chars stops at the first character that is not a hex digit, so "00g1" ends after two
    // and fails. at_ has not moved yet, so the error points at the digits.
    if (result.ptr != first + 4) fail("bad \\u escape");
    at_ += 4;
    return v;
  }

  // One raw UTF-8 character, checked for overlong forms, surrogates and range.
  void rawCharacter(std::string& out) {
    // Gives 0 past the end, which is no continuation byte, so a character cut off by the end of
    // the text fails below.
    const auto byte = [&](std::size_t i) {
      return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
    };
    const unsigned lead = byte(0);
    std::size_t length = 1;
    char32_t c = lead;
    // C0 and C1 could only start overlong forms and F5 upwards only values past 0x10FFFF, so they
    // fall through to the error, as does a continuation byte in first place.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    } else if (lead >= 0x80) {
      fail("invalid UTF-8");
    }
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) fail("invalid UTF-8");
      // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      c = c << 6 | (byte(i) & 0x3F);
    }
    // Indexed by length. E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, and
    // F4 90 80 80 to 0x110000, above the range.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      fail("invalid UTF-8");
    out.append(text_.substr(at_, length));
    at_ += length;
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (atEnd()) fail("unterminated string");
      const auto c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c < 0x20) fail("raw control character in a string");
      if (c != '\\') {
        rawCharacter(out);
        continue;
      }
      ++at_;
      // A backslash at the very end reads as '\0' and fails as a bad escape.
      const char escape = peek();
      ++at_;
      switch (escape) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          char32_t code = hex4();
          if (code >= 0xDC00 && code <= 0xDFFF) fail("lone low surrogate");
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") fail("lone high surrogate");
            at_ += 2;
            const char32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("bad surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default:
          fail("bad escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The reference points into the JsonValue, so it lasts only as long as that value stays alive and
// unchanged.
template <typename T>
const T& as(const JsonValue& v, const char* what) {
  if (const T* p = std::get_if<T>(&v.value)) return *p;
  throw JsonError(std::string("not ") + what);
}

}  // namespace

const std::string& JsonValue::string() const {
  return as<std::string>(*this, "a string");
}
double JsonValue::number() const {
  return as<double>(*this, "a number");
}
const JsonArray& JsonValue::array() const {
  return as<JsonArray>(*this, "an array");
}
const JsonObject& JsonValue::object() const {
  return as<JsonObject>(*this, "an object");
}

// Throws both for a missing key and, through object(), for a value that is no object; has()
// answers false in both cases.
const JsonValue& JsonValue::operator[](std::string_view key) const {
  const JsonObject& members = object();
  const auto found = members.find(key);
  if (found == members.end()) throw JsonError("no key " + std::string(key));
  return found->second;
}

bool JsonValue::has(std::string_view key) const {
  return isObject() && object().find(key) != object().end();
}

// The result holds copies of its strings, so the text need only live for the call.
JsonValue parseJson(std::string_view text) {
  return Parser(text).document();
}

}  // namespace meriskad::testing
