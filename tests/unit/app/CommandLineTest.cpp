#include "app/CommandLine.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace meriskad {
namespace {

struct ArgumentsCase {
  const char* name;
  std::vector<const char*> words;  // after the program's name
  std::string fileName;
};

void PrintTo(const ArgumentsCase& argumentsCase, std::ostream* out) {
  *out << argumentsCase.name;
}

class FileNameFromArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(FileNameFromArguments, JoinsWordsAndDropsLeadingBlanksOnly) {
  std::vector<const char*> argv{"meriskad"};
  argv.insert(argv.end(), GetParam().words.begin(), GetParam().words.end());
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  EXPECT_EQ(fileNameFromArguments(argc, argv.data()), GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameFromArguments,
    ::testing::Values(
        ArgumentsCase{"None", {}, ""}, ArgumentsCase{"OneWord", {"ART.ANS"}, "ART.ANS"},
        ArgumentsCase{"WordsJoinedWithOneBlank", {"my", "art.ans"}, "my art.ans"},
        ArgumentsCase{"OnlyBlanks", {"   "}, ""}, ArgumentsCase{"EmptyWords", {"", ""}, ""},
        ArgumentsCase{"LeadingBlanksDropped", {"   a.ans"}, "a.ans"},
        ArgumentsCase{"EmptyFirstWordGivesABlankThatIsDropped", {"", "a.ans"}, "a.ans"},
        ArgumentsCase{"TrailingBlanksKept", {"a.ans  "}, "a.ans  "},
        ArgumentsCase{"TrailingEmptyWordKeepsItsBlank", {"a.ans", ""}, "a.ans "},
        ArgumentsCase{"LeadingTabKept", {"\ta.ans"}, "\ta.ans"},
        ArgumentsCase{"CaseAndQuotesKept", {"\"My", "Art\".Ans"}, "\"My Art\".Ans"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FileNameFromArgumentsEdge, NoProgramNameAtAllIsNoFile) {
  EXPECT_EQ(fileNameFromArguments(0, nullptr), "");
}

}  // namespace
}  // namespace meriskad
