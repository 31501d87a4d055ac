#include "app/BashCompletion.hpp"

#include <string_view>

#include "app/CommandLine.hpp"

namespace meriskad {

namespace {

using namespace std::string_literals;

// bash-completion's helpers only offer lists it can hold; a count of more values than
// this completes to nothing.
constexpr int kMostCountsOffered = 100;

// "-j | --jobs" as a case pattern.
std::string casePattern(const OptionRule& rule) {
  std::string pattern = rule.shortName != 0 ? "-"s + rule.shortName + " | " : ""s;
  return pattern + "--" + std::string(rule.longName);
}

// What completes the option's value, as shell commands that end with `return`.
std::string valueCompletion(const OptionRule& rule) {
  switch (rule.kind) {
    case ValueKind::choice:
      return "COMPREPLY=($(compgen -W \"" + std::string(rule.values) + "\" -- \"$cur\"))\n" +
             "            return";
    case ValueKind::count:
      if (rule.highest - rule.lowest >= kMostCountsOffered) return "return";
      return "COMPREPLY=($(compgen -W \"$(seq " + std::to_string(rule.lowest) + " " +
             std::to_string(rule.highest) + ")\" -- \"$cur\"))\n            return";
    case ValueKind::file: {
      if (rule.values.empty()) return "_filedir\n            return";
      std::string pattern;
      std::string_view rest = rule.values;
      while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        if (!pattern.empty()) pattern += '|';
        pattern += rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
      }
      return "_filedir '@(" + pattern + ")'\n            return";
    }
    case ValueKind::none:
    case ValueKind::text:
      break;
  }
  return "return";
}

// The `case $prev in` arms: the value of an option that takes one, nothing after one
// that ends the line.
std::string valueArms() {
  std::string arms;
  for (const OptionRule& rule : optionRules()) {
    std::string body;
    if (rule.takes == Takes::value) {
      body = valueCompletion(rule);
    } else if (rule.takes == Takes::optionalValue) {
      // Only --option=VALUE takes a value: a blank after it starts the names.
      body = "if $split; then\n                " + valueCompletion(rule) + "\n            fi";
    } else if (rule.endsTheLine) {
      body = "return";
    } else {
      continue;
    }
    arms += "        " + casePattern(rule) + ")\n            " + body + "\n            ;;\n";
  }
  return arms;
}

// The options whose value is the next word when it is not joined with '='.
std::string optionsWithAValue() {
  std::string patterns;
  for (const OptionRule& rule : optionRules()) {
    if (rule.takes != Takes::value) continue;
    if (!patterns.empty()) patterns += " | ";
    patterns += casePattern(rule);
  }
  return patterns;
}

// The words an option completes to: --name, --name= before a value, both for an
// optional one.
std::string optionWords() {
  std::string words;
  for (const OptionRule& rule : optionRules()) {
    const std::string name = "--" + std::string(rule.longName);
    if (rule.takes != Takes::value) words += name + " ";
    if (rule.takes != Takes::nothing) words += name + "= ";
  }
  return words + "--";
}

}  // namespace

std::string bashCompletionScript() {
  return R"(# bash completion for meriskad                                 -*- shell-script -*-
# Written at build time from the program's option table: change the table, not this.
# Options until "--" or the first name; from there on, names of files, folders and packs.

_meriskad() {
    local cur prev words cword split
    _init_completion -s || return

    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --) _filedir; return ;;
            )" +
         optionsWithAValue() +
         R"() ((i++)) ;;  # the next word is their value
            -?*) ;;
            *) _filedir; return ;;
        esac
    done

    case $prev in
)" + valueArms() +
         R"(    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W ")" +
         optionWords() + R"(" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _meriskad meriskad
)";
}

}  // namespace meriskad
