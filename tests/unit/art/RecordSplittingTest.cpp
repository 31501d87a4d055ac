/*
 * Checks how splitIntoRecords cuts the bytes of an art file into the records of a RecordTable. A
 * record ends after a line feed or at 255 bytes, byte 26 ends the data, and the table stops
 * filling at its cap. Fixed cases list small inputs with their exact records. The two cap tests
 * overflow the table, and a seeded random test checks the cutting rules on data no one wrote by
 * hand.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"

namespace meriskad {
namespace {

using namespace std::string_literals;

// Record numbers start at 1, so the loop runs up to and including count(). Copying into strings
// lets a whole table be compared with a list at once.
std::vector<std::string> recordsOf(const RecordTable& table) {
  std::vector<std::string> records;
  for (std::size_t n = 1; n <= table.count(); ++n)
    records.emplace_back(table.record(n));
  return records;
}

struct SplitCase {
  const char* name;
  std::string data;
  std::vector<std::string> records;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// a dump of its members.
void PrintTo(const SplitCase& splitCase, std::ostream* out) {
  *out << splitCase.name;
}

class RecordSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RecordSplitting, GivesTheExpectedRecords) {
  EXPECT_EQ(recordsOf(splitIntoRecords(GetParam().data)), GetParam().records);
}

// 254 and 255 sit on either side of the limit. 254 bytes leave room for one more byte, 255 leave
// none.
const std::string x254(254, 'x'), x255(255, 'x'), x300(300, 'x');

// After 254 letters the CR is byte 255 and fills the record, so its LF starts the next one.
// Literals such as "\x1a" "ef" are split because a hex escape takes in every hex digit that
// follows it. The s suffix on the last case keeps the bytes after the embedded NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordSplitting,
    ::testing::Values(
        SplitCase{"CrLf", "ab\r\ncd\r\n", {"ab\r\n", "cd\r\n"}},
        SplitCase{"LfOnly", "ab\ncd\n", {"ab\n", "cd\n"}},
        SplitCase{"BlankLineCrLf", "a\r\n\r\nb\r\n", {"a\r\n", "\r\n", "b\r\n"}},
        SplitCase{"BlankLineLf", "a\n\nb\n", {"a\n", "\n", "b\n"}},
        SplitCase{"CrAloneEndsNothing", "a\rb\r\rc", {"a\rb\r\rc"}},
        SplitCase{"LastLineWithoutEnd", "ab\ncd", {"ab\n", "cd"}},
        SplitCase{"OnlyALineFeed", "\n", {"\n"}},
        SplitCase{"Line255ThenCrLf", x255 + "\r\n", {x255, "\r\n"}},
        SplitCase{"Line254ThenCrLfSplitsTheLineEnd", x254 + "\r\n", {x254 + "\r", "\n"}},
        SplitCase{"Line254ThenLfFitsExactly", x254 + "\nz", {x254 + "\n", "z"}},
        SplitCase{
            "Line300GoesOnInTheNextRecord", x300 + "\r\n", {x255, std::string(45, 'x') + "\r\n"}},
        SplitCase{"Line300WithoutEnd", x300, {x255, std::string(45, 'x')}},
        SplitCase{"CtrlZInTheMiddleEndsTheData",
                  "ab\ncd\x1a"
                  "ef\ngh\n",
                  {"ab\n", "cd"}},
        SplitCase{"CtrlZAfterTheLastLineEnd", "ab\r\n\x1a", {"ab\r\n"}},
        SplitCase{"CtrlZFirst",
                  "\x1a"
                  "ab\n",
                  {}},
        SplitCase{"Empty", "", {}},
        SplitCase{"SeparatorsOfCommaSeparatedTextAreKept",
                  "  \"a, b\"\t,c  ,\n\t\"q\n",
                  {"  \"a, b\"\t,c  ,\n", "\t\"q\n"}},
        SplitCase{"EscapesAndEveryOtherByteKept",
                  "\x1b[1;31m\xdb\0\xff\x7f\n"s,
                  {"\x1b[1;31m\xdb\0\xff\x7f\n"s}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

std::string repeated(std::string_view line, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i)
    out.append(line);
  return out;
}

TEST(RecordSplittingCaps, MoreThanTenThousandLinesStopAtTheCap) {
  // The data would make 10002 records, 10001 lines and the tail. The surplus is dropped without an
  // exception, leaving exactly the first 10000 lines.
  const RecordTable table = splitIntoRecords(repeated("line\r\n", 10001) + "tail");
  ASSERT_EQ(table.count(), kMaxRecords);
  EXPECT_EQ(table.record(kMaxRecords), "line\r\n");
  EXPECT_EQ(table.text(), repeated("line\r\n", 10000));
}

TEST(RecordSplittingCaps, LongLinesCountTowardsTheCapByRecord) {
  // Each 300-byte line takes two records, so 5001 lines overflow the cap by two.
  const std::string line = std::string(299, 'y') + "\n";
  const RecordTable table = splitIntoRecords(repeated(line, 5001));
  ASSERT_EQ(table.count(), kMaxRecords);
  EXPECT_EQ(table.text(), repeated(line, 5000));
  EXPECT_EQ(table.record(kMaxRecords - 1), std::string(255, 'y'));
  EXPECT_EQ(table.record(kMaxRecords), std::string(44, 'y') + "\n");
}

// Random data full of line ends, long runs and byte 26: the records must be the data
// up to the first 26, cut only after an LF or at 255 bytes.
TEST(RecordSplittingProperty, RecordsRebuildTheDataAndEndOnlyWhereAllowed) {
  // The fixed seed and the plain remainders give the same data on every run, so a reported round
  // number can be replayed.
  std::mt19937 random(20240601);
  // LF is listed twice to double its odds. The blank after \x1a also ends that escape before the
  // letter a.
  const std::string alphabet = "\n\n\r\x1a ab,\"\t\x1b";
  for (int round = 0; round < 300; ++round) {
    std::string data;
    const std::size_t length = random() % 4000;
    while (data.size() < length) {
      if (random() % 40 == 0)
        data.append(random() % 600, 'r');  // a line far past the cap
      else if (random() % 2 == 0)
        data.push_back(alphabet[random() % alphabet.size()]);
      else
        data.push_back(static_cast<char>(random() % 256));
    }
    // Without a byte 26, find gives npos and substr keeps everything.
    const std::string expected = data.substr(0, data.find('\x1a'));
    const RecordTable table = splitIntoRecords(data);
    std::string rebuilt;
    for (std::size_t n = 1; n <= table.count(); ++n) {
      const std::string_view record = table.record(n);
      ASSERT_FALSE(record.empty());
      ASSERT_LE(record.size(), kMaxRecordLength);
      const std::size_t lineFeed = record.find('\n');
      ASSERT_TRUE(lineFeed == std::string_view::npos || lineFeed + 1 == record.size());
      // The last record may simply run out of data. An earlier one without an LF must have been
      // cut at the limit.
      if (n < table.count() && lineFeed == std::string_view::npos) {
        ASSERT_EQ(record.size(), kMaxRecordLength);
      }
      rebuilt.append(record);
    }
    ASSERT_EQ(rebuilt, expected) << "round " << round;
    ASSERT_EQ(table.text(), expected);
  }
}

}  // namespace
}  // namespace meriskad
