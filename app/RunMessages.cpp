#include "app/RunMessages.hpp"

#include "console/PrintableText.hpp"

namespace meriskad {

std::string quotedName(std::string_view name) {
  return "'" + printableText(name) + "'";
}

std::string cannotReadMessage(std::string_view name, const LoadFailure& failure) {
  std::string message = "meriskad: cannot read " + quotedName(name);
  if (!failure.cause.empty()) message += ": " + printableText(failure.cause);
  return message + "\n";
}

std::string missingNameMessage(std::string_view option) {
  return "meriskad: option '" + std::string(option) +
         "' needs a file name\nTry 'meriskad --help'.\n";
}

}  // namespace meriskad
