#pragma once
// The command line in the usual GNU form: options come first (`-h`, `--pace=8`,
// `--pace 8`); `--`, or the first word that is not an option, ends them, and every
// word from there on is a name, even one that starts with a dash.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.hpp"

namespace meriskad {

struct CommandLine {
  enum class Request { view, help, version, usageError };
  Request request = Request::view;
  Options options;
  // For a usage error: what is wrong, in one line without the program's name. Bytes
  // of the words that are not printable ASCII are shown as \xNN, never sent as they are.
  std::string error;
};

// What an option takes after it. An optional value is only ever joined to the option
// (--slideshow=3), as GNU has it, so `--slideshow DIR` still views DIR.
enum class Takes { nothing, value, optionalValue };

// What an option's value may be, as --help, the man page, the README and the bash
// completion tell it.
enum class ValueKind {
  none,    // no value
  choice,  // one of the blank-separated `values`
  count,   // a whole number from `lowest` to `highest`
  text,    // anything, such as a name
  file,    // a file name; `values`: the extensions to offer, blank-separated (none: any)
};

// One option of the command line. This table is the one source of the options: the
// parser reads it, --help is printed from it, the bash completion is written from it
// at build time, and a test holds the man page and the README to it.
struct OptionRule {
  std::string_view longName;  // without the two dashes
  char shortName = 0;         // 0 when it has none
  Takes takes = Takes::nothing;
  std::string_view valueName{};  // in --help and in errors
  ValueKind kind = ValueKind::none;
  std::string_view values{};
  int lowest = 0;
  int highest = 0;
  // Acts where it stands (--help): nothing after it is read, so nothing completes.
  bool endsTheLine = false;
  // Its lines in --help, '\n' between them.
  std::string_view help{};
  // What it does with the command line being built; an error text when its value is
  // wrong. `value` is empty for an option that takes none.
  std::optional<std::string> (*apply)(CommandLine&, std::string_view value) = nullptr;
};

// Every option, in the order --help lists them.
[[nodiscard]] std::span<const OptionRule> optionRules();

// The words after the program's name. --help and --version act where they stand: the
// words after them are not looked at.
[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& words);
[[nodiscard]] CommandLine parseCommandLine(int argc, const char* const* argv);

// The names joined with single blanks into one file name (the nearest we get to the raw
// command line), then the blanks (byte 32) at its start dropped. Blanks inside and at the
// end stay; empty when no name was given.
[[nodiscard]] std::string joinedFileName(const std::vector<std::string>& names);

// The pacing steps nearest to a modem of `rate` baud, rate / 10 characters a second;
// none for a rate that is not one of the usual modem rates.
[[nodiscard]] std::optional<int> paceStepsForBaud(int rate);

// The program for a command line: --help and --version on standard output, a usage error
// on standard error (status 2), none of them touching the terminal; otherwise the status
// `view` returns for the options.
[[nodiscard]] int runCommandLine(int argc, const char* const* argv,
                                 const std::function<int(const Options&)>& view);

// What --help and --version print on standard output.
[[nodiscard]] std::string usageText();
[[nodiscard]] std::string versionText();

}  // namespace meriskad
