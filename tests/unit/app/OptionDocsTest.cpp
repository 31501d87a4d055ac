// The option table and the key table are the one source: --help and the bash completion
// are written from them, and these tests hold the man page and the README to them, so a
// new option or key that one of them leaves out, or a value that one of them lacks, fails
// here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/KeyTable.hpp"

namespace meriskad {
namespace {

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(std::string(MERISKAD_SOURCE_DIR) + "/" + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string lowered(std::string_view text) {
  std::string low(text);
  std::transform(low.begin(), low.end(), low.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return low;
}

// `word` in `text` with no letter or digit just before or after it.
bool hasWord(std::string_view text, std::string_view word) {
  const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const bool startsClear = at == 0 || !isWordChar(text[at - 1]);
    const std::size_t end = at + word.size();
    if (startsClear && (end == text.size() || !isWordChar(text[end]))) return true;
  }
  return false;
}

// A value is named when it is in the text; a word (not a number) only in the marked-up
// words (code in the README, bold in the man page), so that "palette" in the prose of
// another value does not stand in for the value itself.
bool namesValue(std::string_view text, std::string_view marked, const std::string& value) {
  const bool number = value.find_first_not_of("0123456789") == std::string::npos;
  return hasWord(number ? text : marked, value);
}

// The words an option's value must be named by wherever the option is told: each of a
// choice's values, and both ends of a count.
std::vector<std::string> valuesToName(const OptionRule& rule) {
  std::vector<std::string> words;
  if (rule.kind == ValueKind::choice) {
    std::istringstream in{std::string(rule.values)};
    for (std::string word; in >> word;)
      words.push_back(word);
  } else if (rule.kind == ValueKind::count) {
    words = {std::to_string(rule.lowest), std::to_string(rule.highest)};
  }
  return words;
}

// ---- The man page, read as a reader sees it ----

std::string unescaped(std::string_view text) {
  static const std::vector<std::pair<std::string_view, std::string_view>> kEscapes{
      {"\\-", "-"},    {"\\c", ""},    {"\\&", ""},  {"\\(aq", "'"},
      {"\\(dq", "\""}, {"\\(ti", "~"}, {"\\e", "\\"}};
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(), [&](const auto& pair) {
      return text.substr(i).starts_with(pair.first);
    });
    if (escape != kEscapes.end()) {
      plain += escape->second;
      i += escape->first.size();
    } else {
      plain += text[i++];
    }
  }
  return plain;
}

// A line's words: a macro's arguments (quotes group them), or a text line as one.
std::vector<std::string> manWords(const std::string& line) {
  if (!line.starts_with('.')) return {unescaped(line)};
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  const std::size_t nameEnd = std::min(line.find(' '), line.size());
  for (std::size_t i = nameEnd; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      if (!word.empty()) words.push_back(unescaped(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(unescaped(word));
  return words;
}

std::vector<std::string> manSection(const std::vector<std::string>& page, std::string_view name) {
  const auto start = std::find(page.begin(), page.end(), ".SH " + std::string(name));
  if (start == page.end()) return {};
  const auto end = std::find_if(start + 1, page.end(),
                                [](const std::string& l) { return l.starts_with(".SH"); });
  return {start + 1, end};
}

struct ManEntry {
  std::vector<std::string> tag;  // the words of the line after .TP
  std::string text;              // the tag and the paragraph, as plain words
  std::string bold;              // the words of its bold macros
};

bool isBoldMacro(const std::string& line) {
  return line.starts_with(".B ") || line.starts_with(".BR ") || line.starts_with(".RB ") ||
         line.starts_with(".BI ");
}

std::vector<ManEntry> manEntries(const std::vector<std::string>& section) {
  std::vector<ManEntry> entries;
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] != ".TP") continue;
    ManEntry entry{manWords(section[i + 1]), "", ""};
    for (std::size_t j = i + 1; j < section.size(); ++j) {
      const std::string& line = section[j];
      if (j > i + 1 && (line == ".TP" || line.starts_with(".SS") || line == ".PP")) break;
      for (const std::string& word : manWords(line)) {
        entry.text += word + " ";
        if (isBoldMacro(line)) entry.bold += word + " ";
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The long option names a list of words spells ("--pace=" gives "pace", "-h" gives "h").
std::vector<std::string> optionNamesIn(const std::vector<std::string>& words) {
  std::vector<std::string> names;
  for (const std::string& word : words) {
    if (!word.starts_with('-') || word == "-" || word == "--") continue;
    const std::size_t start = word.find_first_not_of('-');
    names.push_back(word.substr(start, word.find_first_of("=[", start) - start));
  }
  return names;
}

// A long option's name, or a short option's letter, that the table has.
bool isAnOption(const std::string& name) {
  return std::any_of(optionRules().begin(), optionRules().end(), [&](const OptionRule& rule) {
    return rule.longName == name || (name.size() == 1 && rule.shortName == name[0]);
  });
}

bool spells(const std::vector<std::string>& names, const OptionRule& rule) {
  return std::find(names.begin(), names.end(), rule.longName) != names.end();
}

TEST(ManPageOptions, EveryOptionHasAnEntryThatNamesItsValues) {
  const std::vector<ManEntry> entries =
      manEntries(manSection(linesOf("docs/meriskad.1.in"), "OPTIONS"));
  ASSERT_FALSE(entries.empty());
  for (const OptionRule& rule : optionRules()) {
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ManEntry& e) {
      return spells(optionNamesIn(e.tag), rule);
    });
    ASSERT_NE(entry, entries.end())
        << "the man page's OPTIONS has no entry for --" << rule.longName;
    if (rule.shortName != 0) {
      const std::string shortOption = {'-', rule.shortName};
      EXPECT_NE(std::find(entry->tag.begin(), entry->tag.end(), shortOption), entry->tag.end())
          << "the man page's entry for --" << rule.longName << " lacks " << shortOption;
    }
    for (const std::string& value : valuesToName(rule))
      EXPECT_TRUE(namesValue(entry->text, entry->bold, value))
          << "the man page's entry for --" << rule.longName << " does not name " << value;
  }
}

TEST(ManPageOptions, NamesNoOptionThatIsNotInTheTable) {
  for (const ManEntry& entry : manEntries(manSection(linesOf("docs/meriskad.1.in"), "OPTIONS")))
    for (const std::string& name : optionNamesIn(entry.tag))
      EXPECT_TRUE(isAnOption(name))
          << "the man page tells of an option '" << name << "' the program does not take";
}

TEST(ManPageKeys, NamesEveryKey) {
  std::set<std::string> named;
  const std::vector<std::string> section = manSection(linesOf("docs/meriskad.1.in"), "KEYS");
  for (std::size_t i = 0; i < section.size(); ++i) {
    const std::string& line = section[i];
    const bool tag = i > 0 && section[i - 1] == ".TP";
    if (tag || isBoldMacro(line))
      for (const std::string& word : manWords(line))
        named.insert(lowered(word));
  }
  for (const KeyHelp& row : keyTable())
    for (const std::string_view key : keyNames(row))
      EXPECT_TRUE(named.contains(lowered(key))) << "the man page's KEYS does not name " << key;
}

// ---- The README's tables ----

std::vector<std::string> readmeSection(std::string_view heading) {
  const std::vector<std::string> readme = linesOf("README.md");
  const auto start = std::find(readme.begin(), readme.end(), "## " + std::string(heading));
  if (start == readme.end()) return {};
  const auto end = std::find_if(start + 1, readme.end(),
                                [](const std::string& l) { return l.starts_with("## "); });
  return {start + 1, end};
}

std::vector<std::string> tableCells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += row[++i];
    } else if (row[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

// The table rows of a section, as cells, the heading and its rule left out.
std::vector<std::vector<std::string>> tableRows(const std::vector<std::string>& section) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : section)
    if (line.starts_with("| ") && !line.starts_with("|--")) rows.push_back(tableCells(line));
  if (!rows.empty()) rows.erase(rows.begin());
  return rows;
}

// The words in backquotes in a cell.
std::vector<std::string> quotedWords(const std::string& cell) {
  std::vector<std::string> words;
  for (std::size_t open = cell.find('`'); open != std::string::npos;) {
    const std::size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    words.push_back(cell.substr(open + 1, close - open - 1));
    open = cell.find('`', close + 1);
  }
  return words;
}

TEST(ReadmeOptions, EveryOptionHasARowThatNamesItsValues) {
  const auto rows = tableRows(readmeSection("Command line"));
  ASSERT_FALSE(rows.empty());
  for (const OptionRule& rule : optionRules()) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& cells) {
      return spells(optionNamesIn(quotedWords(cells.at(0))), rule);
    });
    ASSERT_NE(row, rows.end()) << "the README's option table has no row for --" << rule.longName;
    std::string text;
    std::string code;
    for (const std::string& cell : *row) {
      text += cell + " ";
      for (const std::string& word : quotedWords(cell))
        code += word + " ";
    }
    for (const std::string& value : valuesToName(rule))
      EXPECT_TRUE(namesValue(text, code, value))
          << "the README's row for --" << rule.longName << " does not name " << value;
  }
  for (const auto& row : rows)
    for (const std::string& name : optionNamesIn(quotedWords(row.at(0))))
      EXPECT_TRUE(isAnOption(name))
          << "the README tells of an option '" << name << "' the program does not take";
}

// The README's keys table says where each key acts ("title, replay, end menu").
TEST(ReadmeKeys, EveryKeyHasARowForWhereItActs) {
  const std::map<KeyPlace, std::string> placeWords{{KeyPlace::title, "title"},
                                                   {KeyPlace::replay, "replay"},
                                                   {KeyPlace::endMenu, "end menu"},
                                                   {KeyPlace::list, "list"},
                                                   {KeyPlace::loadPrompt, "load prompt"},
                                                   {KeyPlace::anywhere, "anywhere"}};
  const auto rows = tableRows(readmeSection("Keys"));
  ASSERT_FALSE(rows.empty());
  for (const KeyHelp& help : keyTable()) {
    std::set<std::string> named;
    for (const auto& row : rows) {
      if (row.size() < 2 || !hasWord(row[0], placeWords.at(help.place))) continue;
      std::string keys = row[1];
      std::erase(keys, '`');
      keys = keys.substr(keys.find_first_not_of(' '));
      keys.erase(keys.find_last_not_of(' ') + 1);
      for (const std::string_view separator : {" / ", " or "})
        for (std::size_t at; (at = keys.find(separator)) != std::string::npos;)
          keys.replace(at, separator.size(), ", ");
      for (const std::string_view key : keyNames({.place = help.place, .keys = keys, .what = ""}))
        named.insert(lowered(key));
    }
    for (const std::string_view key : keyNames(help))
      EXPECT_TRUE(named.contains(lowered(key)))
          << "the README's keys table has no " << key << " at the " << placeWords.at(help.place);
  }
}

// ---- --help and the parser, against the table ----

TEST(OptionTable, EachHelpNamesItsValues) {
  for (const OptionRule& rule : optionRules())
    for (const std::string& value : valuesToName(rule))
      EXPECT_TRUE(hasWord(rule.help, value))
          << "--help for --" << rule.longName << " lacks " << value;
}

TEST(OptionTable, TheParserTakesEveryValueTheTableOffersAndNoCountPastItsEnds) {
  for (const OptionRule& rule : optionRules()) {
    const std::string option = "--" + std::string(rule.longName) + "=";
    for (const std::string& value : valuesToName(rule)) {
      const CommandLine line = parseCommandLine({option + value, "a.ans"});
      EXPECT_EQ(line.request, CommandLine::Request::view) << option << value << ": " << line.error;
    }
    if (rule.kind != ValueKind::count) continue;
    for (const int outside : {rule.lowest - 1, rule.highest + 1})
      EXPECT_EQ(parseCommandLine({option + std::to_string(outside), "a.ans"}).request,
                CommandLine::Request::usageError)
          << option << outside;
  }
}

TEST(UsageText, EveryLineFitsEightyColumnsAndEveryKeyIsThere) {
  const std::string usage = usageText();
  std::istringstream in(usage);
  for (std::string line; std::getline(in, line);)
    EXPECT_LE(line.size(), 80U) << line;
  for (const KeyHelp& row : keyTable())
    EXPECT_NE(usage.find("\n  " + std::string(row.keys)), std::string::npos) << row.keys;
}

}  // namespace
}  // namespace meriskad
