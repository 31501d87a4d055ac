/*
 * Checks how the words of a command line become a request with its options and names, or an error
 * text, and then the helpers beside the parser: joining names into a file name, turning a baud
 * rate into pace steps, and the usage and version texts. The parser's cases are tables: view,
 * refused and asks each build an ArgumentsCase, and one test body runs parseCommandLine on its
 * words and compares what that kind of request fills in. Expected options start from the defaults,
 * and a case changes just the fields its words should set.
 */
#include "app/CommandLine.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace meriskad {

// Stands in the same namespace as Options, outside the unnamed one below: GoogleTest finds it by
// argument-dependent lookup, which does not follow the unnamed namespace's implicit
// using-directive. A paceSteps without a value prints as "start", so it can be told from a pace of
// 8 that was asked for.
void PrintTo(const Options& options, std::ostream* out) {
  *out << "names {";
  // The quotes make an empty name or a leading blank visible in a failure.
  for (const std::string& name : options.names)
    *out << " '" << name << "'";
  *out << " } title " << options.showTitle << " pace "
       << (options.paceSteps ? std::to_string(*options.paceSteps) : "start") << " colours "
       << static_cast<int>(options.colours) << " ice " << static_cast<int>(options.ice) << " info "
       << options.showInfo;
}

namespace {

using Request = CommandLine::Request;

// Leaves everything but the names at its default, so named({"a.ans"}) is also what a case expects
// when its options change nothing.
Options named(std::vector<std::string> names) {
  Options options;
  options.names = std::move(names);
  return options;
}

// The options of a case whose names are {"a.ans"}, changed by `change`.
template <typename Change>
Options withArt(Change change) {
  Options options = named({"a.ans"});
  change(options);
  return options;
}

// One row of the tables. The request decides which of the last two fields the test reads; for help
// and version it reads neither.
struct ArgumentsCase {
  // Ends the test's name, so it must be unique within its suite and hold only letters, digits and
  // underscores.
  const char* label;
  std::vector<std::string> words;  // after the program's name
  Request request;
  Options options;    // for a view
  std::string error;  // for a usage error
};

void PrintTo(const ArgumentsCase& argumentsCase, std::ostream* out) {
  *out << argumentsCase.label;
}

// Adds nothing to the base but a name, under which the four tables below share one test body.
class ArgumentRules : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ArgumentRules, GiveTheRequestTheOptionsAndTheNames) {
  const ArgumentsCase& expected = GetParam();
  const CommandLine line = parseCommandLine(expected.words);
  // Fatal, because the comparisons after it mean nothing for another kind of request; the parser's
  // own error is printed to show why a good line was refused.
  ASSERT_EQ(line.request, expected.request) << line.error;
  if (expected.request == Request::usageError) {
    EXPECT_EQ(line.error, expected.error);
  } else if (expected.request == Request::view) {
    EXPECT_EQ(line.options, expected.options);
  }
}

ArgumentsCase view(const char* label, std::vector<std::string> words, Options options) {
  return {label, std::move(words), Request::view, std::move(options), ""};
}
// The error must be the parser's whole message, so rewording a message means changing its cases
// here.
ArgumentsCase refused(const char* label, std::vector<std::string> words, std::string error) {
  return {label, std::move(words), Request::usageError, {}, std::move(error)};
}
// For help and version. Only the request is compared: in {"--no-title", "--help"} the title option
// may end up either way.
ArgumentsCase asks(const char* label, std::vector<std::string> words, Request request) {
  return {label, std::move(words), request, {}, ""};
}

// Where options stop and names begin. The first "--" is used up and everything after it is a name:
// {"--", "-x", "--pace=3"} gives two names, {"--", "--"} gives the one name "--". Without it, the
// first word that is no option ends them just as well.
INSTANTIATE_TEST_SUITE_P(
    Names, ArgumentRules,
    ::testing::Values(
        view("Nothing", {}, named({})), view("OneName", {"a.ans"}, named({"a.ans"})),
        view("WordsStayWords", {"my", "art.ans"}, named({"my", "art.ans"})),
        view("EmptyWordIsAName", {""}, named({""})), view("LoneDashIsAName", {"-"}, named({"-"})),
        view("DoubleDashEndsTheOptions", {"--", "-x", "--pace=3"}, named({"-x", "--pace=3"})),
        view("OnlyTheFirstDoubleDashEnds", {"--", "--"}, named({"--"})),
        view("TheFirstNameEndsTheOptions", {"a.ans", "--no-title"}, named({"a.ans", "--no-title"})),
        view("LeadingBlankMakesAName", {" --help"}, named({" --help"}))),
    [](const auto& test) { return std::string(test.param.label); });

// A value may be joined with '=' or be the next word, and of two options for the same thing the
// later one wins. --pace and --baud both write paceSteps, so "--pace=3 --baud=1200" leaves 17.
// --baud=2400 stores an explicit 8 and does not leave the field empty, while --colors=auto equals
// the default.
INSTANTIATE_TEST_SUITE_P(
    Options, ArgumentRules,
    ::testing::Values(
        view("NoTitle", {"--no-title", "a.ans"}, withArt([](Options& o) { o.showTitle = false; })),
        view("PaceJoined", {"--pace=3", "a.ans"}, withArt([](Options& o) { o.paceSteps = 3; })),
        view("PaceAsTheNextWord", {"--pace", "41", "a.ans"},
             withArt([](Options& o) { o.paceSteps = 41; })),
        view("PaceFewest", {"--pace=1", "a.ans"}, withArt([](Options& o) { o.paceSteps = 1; })),
        view("Baud2400IsTheStartPace", {"--baud=2400", "a.ans"},
             withArt([](Options& o) { o.paceSteps = 8; })),
        view("Baud300IsTheSlowest", {"--baud", "300", "a.ans"},
             withArt([](Options& o) { o.paceSteps = 41; })),
        view("TheLastPaceCounts", {"--pace=3", "--baud=1200", "a.ans"},
             withArt([](Options& o) { o.paceSteps = 17; })),
        view("ColoursAuto", {"--colors=auto", "a.ans"}, named({"a.ans"})),
        view("Colours16", {"--colors=16", "a.ans"},
             withArt([](Options& o) { o.colours = ColourChoice::sixteen; })),
        view("ColoursTrue", {"--colors", "truecolor", "a.ans"},
             withArt([](Options& o) { o.colours = ColourChoice::trueColour; })),
        view("ColoursPalette", {"--colors=palette", "a.ans"},
             withArt([](Options& o) { o.colours = ColourChoice::palette; })),
        view("Ice", {"--ice", "a.ans"}, withArt([](Options& o) { o.ice = IceColours::on; })),
        view("TheLastIceCounts", {"--ice", "--no-ice", "a.ans"},
             withArt([](Options& o) { o.ice = IceColours::off; })),
        view("Info", {"--info", "a.ans"}, withArt([](Options& o) { o.showInfo = true; })),
        view("InfoAsJson", {"--info", "--json", "a.ans"}, withArt([](Options& o) {
               // Both are needed: --json without --info is a usage error, see JsonWithoutInfo.
               o.showInfo = true;
               o.json = true;
             })),
        view("ListAndInstant", {"--list", "--instant", "a.ans"}, withArt([](Options& o) {
               o.list = true;
               o.instant = true;
             })),
        view("FormatAndWidth", {"--format=BIN", "--width", "80", "a.ans"}, withArt([](Options& o) {
               // The format's name is taken in capitals too, unlike the values of --colors, see
               // ColoursCaseMatters.
               o.format = ArtFormat::binaryText;
               o.width = 80;
             })),
        // An optional value only ever joined with '=': the next word stays a name.
        view("SlideshowAtItsDefault", {"--slideshow", "a.ans"},
             withArt([](Options& o) { o.slideshow = std::chrono::seconds(5); })),
        view("SlideshowSeconds", {"--slideshow=1", "a.ans"},
             withArt([](Options& o) { o.slideshow = std::chrono::seconds(1); })),
        view("SlideshowEmptyValueIsTheDefault", {"--slideshow=", "a.ans"},
             withArt([](Options& o) { o.slideshow = std::chrono::seconds(5); })),
        view("LoopAndRecursive", {"--loop", "--recursive", "a.ans"}, withArt([](Options& o) {
               o.loop = true;
               o.recursive = true;
             })),
        view("Several", {"--no-title", "--pace", "2", "--colors=16", "--", "a.ans"},
             withArt([](Options& o) {
               o.showTitle = false;
               // The word "2" is used up as the value of --pace and does not become the first
               // name, so the options after it still count.
               o.paceSteps = 2;
               o.colours = ColourChoice::sixteen;
             }))),
    [](const auto& test) { return std::string(test.param.label); });

// The letters of a cluster are taken from left to right, so "-Vh" asks for the version. An error
// standing before --help still wins, see AnErrorBeforeHelp.
INSTANTIATE_TEST_SUITE_P(
    HelpAndVersion, ArgumentRules,
    ::testing::Values(asks("Short", {"-h"}, Request::help), asks("Long", {"--help"}, Request::help),
                      asks("Version", {"-V"}, Request::version),
                      asks("LongVersion", {"--version", "a.ans"}, Request::version),
                      asks("AfterOtherOptions", {"--no-title", "--help"}, Request::help),
                      // They act where they stand: what follows is not looked at.
                      asks("BeforeAnError", {"--help", "--bogus"}, Request::help),
                      asks("FirstOfACluster", {"-Vh"}, Request::version),
                      view("AfterTheFirstNameItIsAName", {"a.ans", "--help"},
                           named({"a.ans", "--help"}))),
    [](const auto& test) { return std::string(test.param.label); });

// Numbers are tried just outside their ranges (0 and 42 for a pace of 1 to 41) and must be digits
// from end to end: "+5", "8x" and a number too big for 64 bits are refused, not trimmed or
// wrapped. A value option takes the next word even if it starts with a dash, so "--pace -1"
// complains of the value, not of an option '-1'. "--pace" lacks a value, "--pace=" has an empty
// one, and the messages differ. An unknown option is named without its value, and in a cluster by
// its own letter.
INSTANTIATE_TEST_SUITE_P(
    UsageErrors, ArgumentRules,
    ::testing::Values(
        refused("UnknownLong", {"--x"}, "unknown option '--x'"),
        refused("JsonWithoutInfo", {"--json", "a.ans"}, "option '--json' goes with '--info'"),
        refused("UnknownShort", {"-x", "a.ans"}, "unknown option '-x'"),
        refused("UnknownInACluster", {"-xV"}, "unknown option '-x'"),
        refused("UnknownWithAValue", {"--bogus=3"}, "unknown option '--bogus'"),
        refused("AnErrorBeforeHelp", {"--bogus", "--help"}, "unknown option '--bogus'"),
        refused("NoAbbreviations", {"--no"}, "unknown option '--no'"),
        refused("ValueForAFlag", {"--help=yes"}, "option '--help' takes no value"),
        refused("PaceWithoutValue", {"--pace"}, "option '--pace' needs a value (STEPS)"),
        refused("PaceZero", {"--pace=0", "a"}, "invalid value '0' for '--pace' (1 to 41 steps)"),
        refused("PaceTooSlow", {"--pace=42"}, "invalid value '42' for '--pace' (1 to 41 steps)"),
        refused("PaceNegative", {"--pace", "-1"},
                "invalid value '-1' for '--pace' (1 to 41 steps)"),
        refused("PaceSigned", {"--pace=+5"}, "invalid value '+5' for '--pace' (1 to 41 steps)"),
        refused("PaceNotANumber", {"--pace=fast"},
                "invalid value 'fast' for '--pace' (1 to 41 steps)"),
        refused("PaceTrailingText", {"--pace=8x"},
                "invalid value '8x' for '--pace' (1 to 41 steps)"),
        refused("PaceEmpty", {"--pace="}, "invalid value '' for '--pace' (1 to 41 steps)"),
        refused("PaceHuge", {"--pace=99999999999999999999"},
                "invalid value '99999999999999999999' for '--pace' (1 to 41 steps)"),
        refused("SlideshowZero", {"--slideshow=0", "a.ans"},
                "invalid value '0' for '--slideshow' (1 to 86400 seconds)"),
        refused("SlideshowNotANumber", {"--slideshow=soon"},
                "invalid value 'soon' for '--slideshow' (1 to 86400 seconds)"),
        refused("BaudNotAModemRate", {"--baud=2401"},
                "invalid value '2401' for '--baud' (300, 1200, 2400, 9600, 14400, 19200, "
                "28800, 38400, 57600 or 115200)"),
        refused("ColoursUnknown", {"--colors=256"},
                "invalid value '256' for '--colors' (auto, 16, truecolor or palette)"),
        refused("ColoursCaseMatters", {"--colors=TrueColor"},
                "invalid value 'TrueColor' for '--colors' (auto, 16, truecolor or palette)"),
        refused("FormatUnknown", {"--format=gif", "a"},
                "invalid value 'gif' for '--format' (ansi, pcboard, avatar, utf8, bin, xbin, adf, "
                "idf, tnd)"),
        refused("WidthZero", {"--width=0", "a"},
                "invalid value '0' for '--width' (1 to 100000 columns)"),
        refused("WidthTooWide", {"--width=100001", "a"},
                "invalid value '100001' for '--width' (1 to 100000 columns)"),
        // Escape bytes and other unprintable bytes are shown, never sent to the terminal;
        // printable UTF-8 is shown as it is.
        refused("EscapeBytesShownAsText", {"--\x1b[2J"}, "unknown option '--\\x1B[2J'"),
        refused("PrintableUtf8ShownAsItIs", {"--caf\xc3\xa9"}, "unknown option '--caf\xc3\xa9'"),
        refused("Latin1ShownAsText", {"--caf\xe9"}, "unknown option '--caf\\xE9'"),
        refused("BadValueShownAsText", {"--pace=\x07"},
                "invalid value '\\x07' for '--pace' (1 to 41 steps)")),
    [](const auto& test) { return std::string(test.param.label); });

TEST(ArgumentRulesFromArgv, TheProgramsNameIsNoWord) {
  // The count passed below is 3: it takes in the program's name but not the closing null.
  const char* argv[] = {"meriskad", "--no-title", "a.ans", nullptr};
  const CommandLine line = parseCommandLine(3, argv);
  EXPECT_FALSE(line.options.showTitle);
  EXPECT_EQ(line.options.names, std::vector<std::string>{"a.ans"});
  // With a count of zero there is not even a program's name to skip, and the null array must not
  // be read; the result is the defaults.
  EXPECT_EQ(parseCommandLine(0, nullptr).options, Options{});
}

// The words as the parser leaves them in Options::names, and the one file name they should make.
struct JoinCase {
  const char* label;
  std::vector<std::string> names;
  std::string fileName;
};

void PrintTo(const JoinCase& joinCase, std::ostream* out) {
  *out << joinCase.label;
}

class JoinedFileName : public ::testing::TestWithParam<JoinCase> {};

// The blanks are dropped from the joined text, not from each word: {"", "a.ans"} joins to " a.ans"
// and loses that blank, while {"a.ans", ""} joins to "a.ans " and keeps it.
TEST_P(JoinedFileName, JoinsWordsAndDropsLeadingBlanksOnly) {
  EXPECT_EQ(joinedFileName(GetParam().names), GetParam().fileName);
}

// Only the space counts as a blank, so a leading tab stays part of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinedFileName,
    ::testing::Values(JoinCase{"None", {}, ""}, JoinCase{"OneWord", {"ART.ANS"}, "ART.ANS"},
                      JoinCase{"WordsJoinedWithOneBlank", {"my", "art.ans"}, "my art.ans"},
                      JoinCase{"OnlyBlanks", {"   "}, ""}, JoinCase{"EmptyWords", {"", ""}, ""},
                      JoinCase{"LeadingBlanksDropped", {"   a.ans"}, "a.ans"},
                      JoinCase{"EmptyFirstWordGivesABlankThatIsDropped", {"", "a.ans"}, "a.ans"},
                      JoinCase{"TrailingBlanksKept", {"a.ans  "}, "a.ans  "},
                      JoinCase{"TrailingEmptyWordKeepsItsBlank", {"a.ans", ""}, "a.ans "},
                      JoinCase{"LeadingTabKept", {"\ta.ans"}, "\ta.ans"},
                      JoinCase{"CaseAndQuotesKept", {"\"My", "Art\".Ans"}, "\"My Art\".Ans"}),
    [](const auto& test) { return std::string(test.param.label); });

// Ten bits a character on the line; the steps whose characters a second come nearest.
// 300 baud is 30 cps, slower than the slowest pace (49 cps); 14400 baud is 1440 cps, and
// 1000 at two steps is nearer to that than 2000 at one.
TEST(PaceStepsForBaud, TheNearestPaceToATenthOfTheRate) {
  // A pace of n steps shows about 2000 / n characters a second. 1200 baud is 120 cps: 17 steps
  // give 117.6 and 16 give 125, so 17 is nearer. 2400 baud is 240 cps: 8 steps give 250, 9 give
  // 222. From 28800 up the rate is beyond the fastest pace and stays at one step.
  const std::vector<std::pair<int, int>> rateAndSteps{
      {300, 41},  {1200, 17}, {2400, 8},  {9600, 2},  {14400, 2},
      {19200, 1}, {28800, 1}, {38400, 1}, {57600, 1}, {115200, 1}};
  for (const auto& [rate, steps] : rateAndSteps)
    EXPECT_EQ(paceStepsForBaud(rate), steps) << rate;
  // Other rates give no value, even when a near pace exists: 4800 is not rounded to a neighbour in
  // the table. The parser refuses 2401 for --baud likewise.
  for (const int rate : {0, -2400, 2401, 4800, 33600})
    EXPECT_EQ(paceStepsForBaud(rate), std::nullopt) << rate;
}

// Looks for each piece of text anywhere in the usage, so its order and layout may change freely.
TEST(UsageText, NamesEveryOptionAndTheManPage) {
  const std::string usage = usageText();
  for (const char* option :
       {"-h, --help", "-V, --version", "--no-title", "--pace=STEPS", "--baud=RATE", "--colors=WHEN",
        "--ice", "--no-ice", "--info", "man meriskad"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // regex_match needs the whole text to fit: one line such as "meriskad 1.2.3" with its newline
  // and nothing more. A new major version has to be changed here as well.
  EXPECT_TRUE(std::regex_match(versionText(), std::regex("meriskad 1\\.[0-9]+\\.[0-9]+\n")))
      << versionText();
}

}  // namespace
}  // namespace meriskad
