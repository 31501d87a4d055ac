/*
 * Checks the RecordTable container by itself: numbering from 1, the limits on record length and
 * record count, and swapping. Records are added with append and read back by number. Numbers
 * outside the table throw out_of_range, and appends past a limit throw length_error.
 */
#include "art/RecordTable.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace meriskad {
namespace {

TEST(RecordTable, NumbersRecordsFromOneAndRefusesOthers) {
  RecordTable table;
  EXPECT_THROW((void)table.record(1), std::out_of_range);
  table.append("first\n");
  // An empty record is stored and takes a number, so the third append is record 3.
  table.append("");
  table.append("third");
  ASSERT_EQ(table.count(), 3u);
  EXPECT_EQ(table.record(1), "first\n");
  EXPECT_EQ(table.record(2), "");
  EXPECT_EQ(table.record(3), "third");
  EXPECT_THROW((void)table.record(0), std::out_of_range);
  EXPECT_THROW((void)table.record(4), std::out_of_range);
}

TEST(RecordTable, RefusesAnOverlongRecordAndAnyPastTheCapLeavingItselfIntact) {
  RecordTable table;
  table.append(std::string(kMaxRecordLength, 'a'));
  EXPECT_THROW(table.append(std::string(kMaxRecordLength + 1, 'b')), std::length_error);
  // The refused append must leave the count alone, or later records would be misnumbered.
  EXPECT_EQ(table.count(), 1u);
  while (!table.full())
    table.append("z");
  EXPECT_EQ(table.count(), kMaxRecords);
  EXPECT_THROW(table.append("over"), std::length_error);
  EXPECT_EQ(table.count(), kMaxRecords);
  EXPECT_EQ(table.record(kMaxRecords), "z");
}

TEST(RecordTable, SwapExchangesWholeTables) {
  RecordTable a, b;
  a.append("a1");
  a.append("a2");
  b.append("b1");
  swap(a, b);
  ASSERT_EQ(a.count(), 1u);
  EXPECT_EQ(a.record(1), "b1");
  ASSERT_EQ(b.count(), 2u);
  EXPECT_EQ(b.record(2), "a2");
}

}  // namespace
}  // namespace meriskad
