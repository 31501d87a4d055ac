#include "app/RunMessages.hpp"

#include "console/PrintableText.hpp"

namespace meriskad {

std::string shownName(std::string_view name, std::size_t most) {
  if (name.size() <= most) return printableText(name);
  std::size_t cut = most;
  // Back to the start of a UTF-8 character, so the cut shows no broken one.
  for (int step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80;
       ++step)
    --cut;
  return printableText(name.substr(0, cut)) + "... (" + std::to_string(name.size()) + " bytes)";
}

std::string quotedName(std::string_view name) {
  // Appended, not joined: GCC 12 takes a literal joined to a string for an overrun at -O3.
  std::string quoted = "'";
  quoted += shownName(name);
  quoted += "'";
  return quoted;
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
