#include "image/sequence_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prn {
namespace {

using namespace std::string_literals;

// The table holds its entries as the file does, so its run is their CountedSequences end to
// end, and each entry reads back as it went in, but an empty one, which reads back absent as
// it does from a file.
TEST(SequenceTable, HoldsTheFilesFormAndReadsEntriesBack) {
  SequenceTable table;
  table.push_back("\x1B"s + "E");
  table.push_back(std::nullopt);
  table.push_back(""s);
  table.push_back("\xFF\x03"s + "d");
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.counted(),
            "\x02\x00\x1B\x45"s + "\x00\x00"s + "\x00\x00"s + "\x03\x00\xFF\x03\x64"s);
  EXPECT_EQ(table.countedAt(0), "\x02\x00\x1B\x45"s);
  EXPECT_EQ(table.countedAt(3), "\x03\x00\xFF\x03\x64"s);
  EXPECT_EQ(table[0], SequenceView("\x1B\x45"));
  EXPECT_EQ(table[1], std::nullopt);
  EXPECT_EQ(table[2], std::nullopt);
  EXPECT_EQ(table[3], SequenceView("\xFF\x03\x64"));
  std::vector<SequenceView> seen(table.begin(), table.end());
  EXPECT_EQ(seen, (std::vector<SequenceView>{table[0], table[1], table[2], table[3]}));
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(table.counted().empty());
}

// A sequence of 255 bytes, the longest a count byte allows, keeps its count in both bytes of
// the u16 it is written with: FF 00.
TEST(SequenceTable, KeepsTheLongestSequence) {
  SequenceTable table;
  table.reserve(2);
  const std::string longest(255, '\x07');
  table.push_back(longest);
  table.push_back("A"s);
  EXPECT_EQ(table.countedAt(0), "\xFF\x00"s + longest);
  EXPECT_EQ(table[0], SequenceView(longest));
  EXPECT_EQ(table.countedAt(1), "\x01\x00\x41"s);
}

}  // namespace
}  // namespace prn
