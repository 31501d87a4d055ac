// meriskad --info --json over a whole folder of real art, read back by another program's
// JSON parser (python3 -m json.tool) and by ours, every field on every line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/Json.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

namespace fs = std::filesystem;

// Wraps a word in single quotes so that the shell takes spaces, $ and the like literally. A quote
// inside closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (const char c : word)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(InfoE2E, JsonOverTheCorpusParsesBackWithEveryField) {
  MERISKAD_REQUIRE_VIEWER();
  if (!fs::is_directory(kCorpusDir)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  // Running an empty program succeeds only where the interpreter can be started.
  if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
  testing::TempDirectory dir;
  const fs::path out = dir.path() / "info.jsonl";
  const std::string info = quoted(std::string(kFastViewerBinary)) + " --info --json " +
                           quoted(std::string(kCorpusDir)) + " < /dev/null > " +
                           quoted(out.string());
  ASSERT_EQ(std::system(info.c_str()), 0) << info;
  // With --json-lines each line is parsed as a document of its own; only the exit status matters
  // here.
  const std::string check =
      "python3 -m json.tool --json-lines " + quoted(out.string()) + " > /dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0) << readWhole(out);

  std::set<std::string> artFiles;
  // The iterator does not descend into subfolders, and the extension must match in one of these
  // two spellings, so this set is what the run has to name exactly.
  for (const fs::directory_entry& entry : fs::directory_iterator(kCorpusDir)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".ans" || extension == ".ANS"))
      artFiles.insert(entry.path().filename().string());
  }
  std::istringstream lines(readWhole(out));
  std::set<std::string> told;
  int withRecord = 0;
  for (std::string line; std::getline(lines, line);) {
    const testing::JsonValue piece = testing::parseJson(line);
    for (const char* key :
         {"name",   "file",  "size",           "format",       "sauce",     "title",
          "author", "group", "date",           "file_size",    "data_type", "file_type",
          "type",   "tinfo", "flags",          "font",         "comments",  "width",
          "height", "ice",   "letter_spacing", "aspect_ratio", "line_ends"})
      EXPECT_TRUE(piece.has(key)) << key << " in " << line;
    told.insert(piece["name"].string());
    // The shell command inherits this process's working directory, so even a relative path in
    // "file" resolves to the same file here.
    EXPECT_EQ(piece["size"].number(),
              static_cast<double>(fs::file_size(fs::path(piece["file"].string()))));
    // std::get throws if "sauce" is anything but a JSON boolean, which fails the test.
    if (std::get<bool>(piece["sauce"].value)) {
      ++withRecord;
      EXPECT_TRUE(piece["comments"].isArray()) << line;
    }
  }
  EXPECT_EQ(told, artFiles);
  // At least 11 pieces must have a record, or the check of "comments" above would prove little.
  EXPECT_GT(withRecord, 10);
}

}  // namespace
}  // namespace meriskad::e2e
