// The strict JSON parser the tests check the program's recordings with: it must refuse
// what a lenient one would let through, or it checks nothing.

#include "tests/support/Json.hpp"

#include <gtest/gtest.h>

namespace meriskad::testing {
namespace {

TEST(StrictJson, ReadsValues) {
  const JsonValue v =
      parseJson(R"( {"a": [1, -2.5e3, true, null], "s": "x\"\\\/\n\u00e9\ud83d\ude00"} )");
  const JsonArray& a = v["a"].array();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].number(), 1);
  EXPECT_EQ(a[1].number(), -2500);
  EXPECT_EQ(v["s"].string(), "x\"\\/\né\U0001F600");
  EXPECT_THROW(v["b"], JsonError);
  EXPECT_THROW(v["s"].number(), JsonError);
}

TEST(StrictJson, RefusesWhatIsNotJson) {
  for (const char* text :
       {"", "[1,]", "{\"a\":1,}", "[01]", "[1.]", "[.5]", "[+1]", "{'a':1}", "[1] [2]",
        "\"tab\there\"",      // a raw control character
        "\"\\x41\"",          // no such escape
        "\"\\ud800\"",        // a lone surrogate
        "\"\xC3\"",           // UTF-8 cut short
        "\"\xC0\xAF\"",       // overlong
        "\"\xED\xA0\x80\"",   // an encoded surrogate
        "{\"a\":1,\"a\":2}",  // a key twice
        "[1", "nul", "[true false]"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseJson(text), JsonError);
  }
}

}  // namespace
}  // namespace meriskad::testing
