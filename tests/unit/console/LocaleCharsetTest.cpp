/*
 * Checks that localeIsUtf8 answers from LC_ALL, LC_CTYPE and LANG, and that asking does not change
 * the program's own locale. Both tests start by clearing the three variables through a
 * ScopedLocaleVariables. Its destructor puts them back, so the environment of the test run neither
 * sways the answers nor gets lost.
 */
#include "console/LocaleCharset.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace meriskad {
namespace {

// LC_ALL, LC_CTYPE and LANG for one test, put back as they were.
class ScopedLocaleVariables {
 public:
  ScopedLocaleVariables() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      // Copied into a string before unsetenv, which may invalidate the pointer from getenv.
      if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
      unsetenv(kNames[i]);
    }
  }
  ~ScopedLocaleVariables() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      // An empty optional means the variable was unset, which is kept distinct from one set to an
      // empty string.
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  ScopedLocaleVariables(const ScopedLocaleVariables&) = delete;
  ScopedLocaleVariables& operator=(const ScopedLocaleVariables&) = delete;

 private:
  static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::array<std::optional<std::string>, 3> saved_;
};

TEST(LocaleCharset, TellsUtf8FromTheOtherCharacterSets) {
  const ScopedLocaleVariables scoped;
  const struct {
    const char* name;
    const char* value;
    bool utf8;
  } cases[] = {
      {"LANG", "C.UTF-8", true},
      {"LANG", "C", false},
      {"LANG", "POSIX", false},
      // A locale that is not installed is the C locale, whatever its name says.
      {"LANG", "xx_NO.UTF-8", false},
      {"LC_CTYPE", "C.UTF-8", true},
  };
  for (const auto& c : cases) {
    setenv(c.name, c.value, 1);
    EXPECT_EQ(localeIsUtf8(), c.utf8) << c.name << "=" << c.value;
    unsetenv(c.name);
  }
  EXPECT_FALSE(localeIsUtf8()) << "nothing set";
  // LC_ALL wins over the others.
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(localeIsUtf8());
}

TEST(LocaleCharset, LeavesTheProgramInTheLocaleItWasIn) {
  const ScopedLocaleVariables scoped;
  setenv("LANG", "C.UTF-8", 1);
  ASSERT_TRUE(localeIsUtf8());
  // A null locale only queries; programs start in "C".
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

}  // namespace
}  // namespace meriskad
