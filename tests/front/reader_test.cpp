#include "front/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prn {
namespace {

// Every token of `input` up to the first empty one, with "\n" shown as "<LF>".
std::vector<std::string> tokensOf(std::string_view input) {
  MemoryInput raw(input);
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  reader.startAtLineEnd();
  std::vector<std::string> tokens;
  for (reader.readToken(); !reader.atEmpty(); reader.readToken())
    tokens.push_back(reader.atEndOfLine() ? "<LF>" : std::string(reader.token()));
  return tokens;
}

struct TokenCase {
  const char* name;
  std::string input;
  std::vector<std::string> tokens;
};

class ReaderTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(ReaderTokens, SplitsAsTheLexicalRulesSay) {
  EXPECT_EQ(tokensOf(GetParam().input), GetParam().tokens);
}

const std::string kLong100(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderTokens,
    testing::Values(TokenCase{"words_equals_and_line_end", "A=B C\n", {"A", "=", "B", "C", "<LF>"}},
                    TokenCase{"no_final_line_end", "INIT ESC", {"INIT", "ESC"}},
                    TokenCase{"trailing_blanks_skipped", "A   \n", {"A", "<LF>"}},
                    TokenCase{"empty_and_blank_lines", "\n   \n", {"<LF>", "<LF>"}},
                    TokenCase{"two_equals", "==", {"=", "="}},
                    TokenCase{"word_then_equals", "A=", {"A", "="}},
                    TokenCase{"tab_is_a_word_character", "A\tB C", {"A\tB", "C"}},
                    TokenCase{"tab_before_word", "\tINIT\n", {"\tINIT", "<LF>"}},
                    TokenCase{"crlf_reads_as_lf", "A\r\nB\r\n", {"A", "<LF>", "B", "<LF>"}},
                    TokenCase{"cr_inside_word_vanishes", "AB\rCD", {"ABCD"}},
                    TokenCase{"ctrl_z_ends_input",
                              "A B\x1A"
                              "C D\n",
                              {"A", "B"}},
                    TokenCase{"word_cut_at_79", kLong100 + " Z", {std::string(79, 'x'), "Z"}},
                    TokenCase{"cut_word_keeps_its_separator",
                              kLong100 + "=Z",
                              {std::string(79, 'x'), "=", "Z"}},
                    TokenCase{"nul_ends_token_text", std::string("AB\0CD E", 7), {"AB", "E"}},
                    TokenCase{"high_bytes_pass", "\xAC\xA0\xE0 \xFF", {"\xAC\xA0\xE0", "\xFF"}},
                    TokenCase{"empty_input", "", {}}),
    [](const testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

TEST(Reader, NulLedWordReadsAsEmptyTokenButInputGoesOn) {
  MemoryInput raw(std::string_view("A \0X B\n", 7));
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  reader.startAtLineEnd();
  reader.readToken();
  EXPECT_EQ(reader.token(), "A");
  reader.readToken();
  EXPECT_TRUE(reader.atEmpty());
  reader.readToken();
  EXPECT_EQ(reader.token(), "B");
}

TEST(Reader, EndOfInputYieldsEmptyTokensForEver) {
  MemoryInput raw("A\n");
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  reader.startAtLineEnd();
  reader.readToken();
  reader.readToken();
  EXPECT_TRUE(reader.atEndOfLine());
  for (int i = 0; i < 3; ++i) {
    reader.readToken();
    EXPECT_TRUE(reader.atEmpty());
  }
}

TEST(Reader, SkipLineReadsFirstTokenOfNextLine) {
  MemoryInput raw("; a b = c\nINIT X\n\nLOAD");
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  reader.startAtLineEnd();
  reader.readToken();
  reader.skipLine();
  EXPECT_EQ(reader.token(), "INIT");
  reader.skipLine();
  EXPECT_TRUE(reader.atEndOfLine());  // at an end-of-line token, exactly one token is read
  reader.skipLine();
  EXPECT_EQ(reader.token(), "LOAD");
  reader.skipLine();
  EXPECT_TRUE(reader.atEmpty());
}

TEST(Reader, SkipLineStopsAtNulLedWordAndReadsOnePastIt) {
  MemoryInput raw(std::string_view("; a \0x b\nC", 10));
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  reader.startAtLineEnd();
  reader.readToken();
  reader.skipLine();
  EXPECT_EQ(reader.token(), "b");
}

class FailingInput : public RawInput {
 public:
  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    if (served_) return -1;
    served_ = true;
    std::string_view text = "INIT A\nINIT";
    std::size_t n = std::min(size, text.size());
    text.copy(buffer, n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  bool served_ = false;
};

TEST(Reader, ReadErrorIsReportedNotTakenAsEnd) {
  FailingInput raw;
  DosTextStream stream(raw);
  Reader reader(stream, "broken.txt");
  reader.commandName = "INIT";
  reader.startAtLineEnd();
  try {
    for (int i = 0; i < 10; ++i) reader.readToken();
    FAIL() << "no diagnostic";
  } catch (const Diagnostic& d) {
    EXPECT_EQ(d.text(), "BAD DRIVER in INIT command: Cannot read printer driver 'broken.txt'");
  }
}

TEST(Reader, AbortTranslationFormatsThePrefixAndMessage) {
  MemoryInput raw("");
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  try {
    abortTranslation(reader, ": Bad value %d for %s at '%c' %03d", {-5, "SCAN", 'Q', 7});
  } catch (const Diagnostic& d) {
    EXPECT_EQ(d.text(), "BAD DRIVER in  command: Bad value -5 for SCAN at 'Q' 007");
  }
}

}  // namespace
}  // namespace prn
