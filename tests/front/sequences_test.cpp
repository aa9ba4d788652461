#include "front/sequences.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

struct SequenceResult {
  SequenceSlot sequence;
  std::string diagnostic;
  std::string nextToken;
};

// Reads the sequence after the first word of `line` (the command word).
SequenceResult readAfterWord(std::string_view line) {
  MemoryInput raw(line);
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  reader.commandName = "INIT";
  reader.startAtLineEnd();
  reader.readToken();
  SequenceResult result;
  try {
    result.sequence = readSequence(reader);
    result.nextToken = reader.atEmpty() ? "<END>" : std::string(reader.token());
  } catch (const Diagnostic& d) {
    result.diagnostic = d.text();
  }
  return result;
}

struct BytesCase {
  const char* name;
  const char* line;
  std::string hex;  // expected bytes after the count byte
};

void PrintTo(const BytesCase& c, std::ostream* os) {
  *os << c.name;
}

class SequenceBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(SequenceBytes, Encodes) {
  SequenceResult result = readAfterWord(GetParam().line);
  ASSERT_EQ(result.diagnostic, "");
  ASSERT_TRUE(result.sequence.has_value());
  EXPECT_EQ(*result.sequence, test::hexBytes(GetParam().hex));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceBytes,
    testing::Values(BytesCase{"digit_is_a_character", "INIT 5 05 005\n", "35 05 05"},
                    BytesCase{"numbers_modulo_256", "INIT 255 256 300\n", "FF 00 2C"},
                    BytesCase{"number_prefix_only", "INIT 27x 0x1B\n", "1B 00"},
                    BytesCase{"number_wraps_16_bits", "INIT 65536 65537 32768\n", "00 01 00"},
                    BytesCase{"mnemonics", "INIT ESC ESCAPE NULL BS SP US\n", "1B 1B 00 08 20 1F"},
                    BytesCase{"semicolon_and_equals", "INIT ; = %\n", "3B 3D 25"},
                    BytesCase{"equals_right_after_word", "INIT=A\n", "3D 41"},
                    BytesCase{"parameter_groups", "INIT %d %2d %ab %12d\n",
                              "FF FF 64 FF 02 64 FF 31 62 FF FF 31"},
                    BytesCase{"group_digit_wraps", "INIT %\x01x\n", "FF D1 78"},
                    BytesCase{"tab_joins_to_mnemonic", "INIT ESC\tA\n", "1B"},
                    BytesCase{"high_bytes", "INIT \xFE \xAC\n", "FE AC"},
                    BytesCase{"last_line_without_end", "INIT A B", "41 42"}),
    [](const testing::TestParamInfo<BytesCase>& info) { return info.param.name; });

TEST(Sequence, NothingAfterTheWordIsAbsentNotEmpty) {
  SequenceResult result = readAfterWord("INIT\nNEXT");
  EXPECT_FALSE(result.sequence.has_value());
  EXPECT_EQ(result.nextToken, "NEXT");
}

TEST(Sequence, LeavesFirstTokenOfNextLine) {
  EXPECT_EQ(readAfterWord("INIT A B\n  LOAD x").nextToken, "LOAD");
  EXPECT_EQ(readAfterWord("INIT A B").nextToken, "<END>");
}

TEST(Sequence, LengthLimitIs255Bytes) {
  std::string ok = "INIT";
  for (int i = 0; i < 255; ++i) ok += " A";
  SequenceResult full = readAfterWord(ok + "\n");
  ASSERT_TRUE(full.sequence.has_value());
  EXPECT_EQ(full.sequence->size(), 255u);
  EXPECT_EQ(readAfterWord(ok + " Z\n").diagnostic,
            "BAD DRIVER in INIT command: Too long ascii sequence in 'Z'");

  std::string groups = "INIT";
  for (int i = 0; i < 85; ++i) groups += " %d";
  EXPECT_EQ(readAfterWord(groups + "\n").sequence->size(), 255u);
  EXPECT_EQ(readAfterWord(groups + " %9x\n").diagnostic,
            "BAD DRIVER in INIT command: Too long ascii sequence in '%9x'");
  // 254 bytes and a group: the group would pass the limit.
  std::string mixed = "INIT";
  for (int i = 0; i < 253; ++i) mixed += " A";
  EXPECT_EQ(readAfterWord(mixed + " %d\n").diagnostic,
            "BAD DRIVER in INIT command: Too long ascii sequence in '%d'");
}

struct BadCase {
  const char* line;
  const char* diagnostic;
};

TEST(Sequence, BadMnemonicsAreReportedAsTheyStand) {
  for (const BadCase& c : {
           BadCase{"INIT esc\n", "BAD DRIVER in INIT command: Bad ASCII code mnemonics 'esc'"},
           BadCase{"INIT XY\n", "BAD DRIVER in INIT command: Bad ASCII code mnemonics 'XY '"},
           BadCase{"INIT SPACE\n", "BAD DRIVER in INIT command: Bad ASCII code mnemonics 'SPACE'"},
           BadCase{"INIT A ESCX Q QQQ\n",
                   "BAD DRIVER in INIT command: Bad ASCII code mnemonics 'QQQ'"},
       })
    EXPECT_EQ(readAfterWord(c.line).diagnostic, c.diagnostic) << c.line;
}

TEST(ParseCharCode, WithoutReportingTwoLetterWordKeepsItsBlank) {
  test::ReaderOver over("XY");
  Reader& reader = over.reader;
  reader.readToken();
  EXPECT_EQ(parseCharCode(reader, false), -1);
  EXPECT_EQ(reader.token(), "XY ");
  reader.readToken();
  EXPECT_EQ(parseCharCode(reader, false), -1);  // the empty token is no code
}

// The in-place reading of a word against the rule it stands in for: every word of one and two
// characters, every word of three printable ones, and longer words of each kind, each followed
// by each character that can end it and then digits that must not count. The one-character
// tokens are handed over as words too, and the end of the line is no byte. The reader hands a
// word over with the lasts of the tokens after it too, which must not change its reading.
TEST(StoredWord, AgreesWithTheCodeOfEveryShortWord) {
  const auto check = [](const std::string& word) {
    for (char end : {' ', '=', '\n', '\0'}) {
      const std::string text = word + end + "99999999";
      for (bool watched : {false, true})
        for (std::uint64_t after = 0; after < 4; ++after) {
          const std::uint64_t lasts =
              sequence_detail::shapeOfLength(word.size()) | after << word.size();
          const StoredWord stored = after == 0 ? storedWordAt(text.data(), word.size(), watched)
                                               : storedWordShaped(text.data(), lasts, watched);
          const bool taken = (stored.bytes & kStoredBit) != 0;
          std::string want;
          bool mayRefuse = false;  // a number the reader may leave to the long way
          if (word == "\n") {
          } else if (word.size() >= 2 && isParameterGroup(word)) {
            for (std::uint8_t byte : parameterGroupOf(word)) want += static_cast<char>(byte);
          } else {
            const int code = charCodeOf(word);
            const bool number = word.size() >= 2 && startsWithDigit(word);
            if (number && !(watched && (code < 0 || code > 255)))
              want = static_cast<char>(code & 0xFF);
            if (!number && code >= 0 && code <= 255) want = static_cast<char>(code);
            std::size_t digits = 0;
            while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
            mayRefuse = number && (digits >= 8 || watched);
          }
          ASSERT_TRUE(taken == !want.empty() || (mayRefuse && !taken))
              << testing::PrintToString(word) << " watched " << watched << " after " << after;
          if (!taken) continue;
          ASSERT_EQ(stored.count, want.size()) << testing::PrintToString(word);
          const std::string got(reinterpret_cast<const char*>(&stored.bytes), want.size());
          ASSERT_EQ(got, want) << testing::PrintToString(word) << " watched " << watched;
        }
    }
  };
  const auto wordCharacter = [](int c) { return c != 0 && !isSeparator(static_cast<char>(c)); };
  for (int a = 0; a < 256; ++a) {
    if (!wordCharacter(a)) continue;
    check(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b)
      if (wordCharacter(b)) check({static_cast<char>(a), static_cast<char>(b)});
  }
  for (int a = 33; a < 127; ++a)
    for (int b = 33; b < 127; ++b)
      for (int c = 33; c < 127; ++c)
        if (wordCharacter(a) && wordCharacter(b) && wordCharacter(c))
          check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
  for (const char* word :
       {"\n",       "=",        "ESCAPE",     "NULL",   "SUBSTITUTE", "SPACE", "ESCX",
        "%12d",     "%abc",     "1234",       "65535",  "65536",      "65791", "1234567",
        "9999999x", "12345678", "0000000300", "117dec", "69h",        "0255"})
    check(word);
  // Every length a window can hand over reads as the word of four characters does.
  for (std::size_t length : {5, 16, 40, 63})
    for (const char* head : {"ESC", "SUB", "%a", "%1d", "7", "0255", "Q", "\x80"}) {
      std::string word = head;
      word.resize(length, 'Z');
      check(word);
    }
}

}  // namespace
}  // namespace prn
