#include "console/LocaleCharset.hpp"

#include <langinfo.h>

#include <clocale>
#include <string>

namespace meriskad {

bool localeIsUtf8() {
  // Case-blind name lookups and the like keep the C locale's rules: put it back.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = current != nullptr ? current : "C";
  std::setlocale(LC_CTYPE, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset == "UTF-8";
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

}  // namespace meriskad
