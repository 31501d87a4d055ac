#pragma once
// The command line in the usual GNU form: options come first (`-h`, `--pace=8`,
// `--pace 8`); `--`, or the first word that is not an option, ends them, and every
// word from there on is a name, even one that starts with a dash.

#include <functional>
#include <optional>
#include <string>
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
