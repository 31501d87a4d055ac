#pragma once
// A strict JSON parser for checking what the program writes: RFC 8259 and nothing
// more (no comments, no trailing commas, no leading zeros, only well-formed UTF-8).

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace meriskad::testing {

struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

struct JsonValue {
  std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

  bool isString() const { return std::holds_alternative<std::string>(value); }
  bool isNumber() const { return std::holds_alternative<double>(value); }
  bool isArray() const { return std::holds_alternative<JsonArray>(value); }
  bool isObject() const { return std::holds_alternative<JsonObject>(value); }
  // These throw JsonError when the value is of another type (or the key is missing).
  const std::string& string() const;
  double number() const;
  const JsonArray& array() const;
  const JsonObject& object() const;
  const JsonValue& operator[](std::string_view key) const;
  bool has(std::string_view key) const;
};

// Parses exactly one JSON text (whitespace around it allowed); throws JsonError.
JsonValue parseJson(std::string_view text);

}  // namespace meriskad::testing
