#include "front/reader.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <string>
#include <vector>

namespace prn {
namespace {

// Every token of `input` up to the first empty one, with "\n" shown as "<LF>".
std::vector<std::string> tokensOf(std::string_view input) {
  test::ReaderOver over(input);
  Reader& reader = over.reader;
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

void PrintTo(const TokenCase& c, std::ostream* os) {
  *os << c.name;
}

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
  test::ReaderOver over(std::string_view("A \0X B\n", 7));
  Reader& reader = over.reader;
  reader.readToken();
  EXPECT_EQ(reader.token(), "A");
  reader.readToken();
  EXPECT_TRUE(reader.atEmpty());
  reader.readToken();
  EXPECT_EQ(reader.token(), "B");
}

TEST(Reader, EndOfInputYieldsEmptyTokensForEver) {
  test::ReaderOver over("A\n");
  Reader& reader = over.reader;
  reader.readToken();
  reader.readToken();
  EXPECT_TRUE(reader.atEndOfLine());
  for (int i = 0; i < 3; ++i) {
    reader.readToken();
    EXPECT_TRUE(reader.atEmpty());
  }
}

TEST(Reader, SkipLineReadsFirstTokenOfNextLine) {
  test::ReaderOver over("; a b = c\nINIT X\n\nLOAD");
  Reader& reader = over.reader;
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
  test::ReaderOver over(std::string_view("; a \0x b\nC", 10));
  Reader& reader = over.reader;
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
    EXPECT_EQ(d.fault(), Fault::UnreadableInput);
  }
}

TEST(Reader, AbortTranslationFormatsThePrefixAndMessage) {
  MemoryInput raw("");
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  try {
    abortTranslation(reader, {Fault::BadValue, ": Bad value %d for %s at '%c' %03d"},
                     {-5, "SCAN", 'Q', 7});
  } catch (const Diagnostic& d) {
    EXPECT_EQ(d.text(), "BAD DRIVER in  command: Bad value -5 for SCAN at 'Q' 007");
    EXPECT_EQ(d.fault(), Fault::BadValue);
    EXPECT_EQ(d.command(), "");
    EXPECT_EQ(d.message(), ": Bad value -5 for SCAN at 'Q' 007");
  }
}

}  // namespace
}  // namespace prn

namespace prn {
namespace {

// The lexical rules written the slow way, one character at a time, to check the reader's
// block-scanning paths against.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string text) : text_(std::move(text)) {}

  void readToken() {
    token_.clear();
    if (ended_) return;
    while (last_ == ' ') last_ = next();
    while (!ended_) {
      if (token_.size() < 79) token_ += static_cast<char>(last_);
      last_ = next();
      if (last_ == '\n' || last_ == '=' || last_ == ' ') break;
      if (token_[0] == '\n' || token_[0] == '=') break;
    }
  }
  void skipLine() {
    while (!text().empty() && text() != "\n") readToken();
    readToken();
  }
  std::string text() const { return token_.substr(0, token_.find('\0')); }
  int lastChar() const { return last_; }

 private:
  int next() {
    if (pos_ == text_.size()) {
      ended_ = true;
      return -1;
    }
    return static_cast<unsigned char>(text_[pos_++]);
  }
  std::string text_;
  std::size_t pos_ = 0;
  std::string token_ = "\n";
  int last_ = ' ';
  bool ended_ = false;
};

class ChunkedInput : public RawInput {
 public:
  ChunkedInput(std::string_view bytes, unsigned seed) : bytes_(bytes), seed_(seed) {}
  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    seed_ = seed_ * 1103515245u + 12345u;
    std::size_t n = std::min({size, bytes_.size(), std::size_t{1} + (seed_ >> 16) % 97});
    bytes_.copy(buffer, n);
    bytes_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view bytes_;
  unsigned seed_;
};

TEST(Reader, BlockScanningMatchesTheCharacterRules) {
  const char alphabet[] = {'A', 'B', ' ', ' ', '=', '\n', '\0', ';', '\t', '\xFF'};
  unsigned seed = 7;
  auto random = [&seed](unsigned bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    std::size_t length = random(400);
    while (text.size() < length) {
      if (random(40) == 0)
        text += std::string(60 + random(100), 'W');  // words past the 79-character cut
      else
        text += alphabet[random(sizeof alphabet)];
    }
    ChunkedInput raw(text, static_cast<unsigned>(round));
    DosTextStream stream(raw);
    Reader reader(stream, "d.txt");
    reader.startAtLineEnd();
    ReferenceReader reference(text);
    for (int step = 0; step < 200; ++step) {
      bool skip = random(3) == 0;
      if (skip) {
        reader.skipLine();
        reference.skipLine();
      } else {
        reader.readToken();
        reference.readToken();
      }
      ASSERT_EQ(std::string(reader.token()), reference.text())
          << "round " << round << " step " << step << (skip ? " skipLine" : " readToken");
      ASSERT_EQ(reader.lastChar(), reference.lastChar()) << "round " << round << " step " << step;
    }
  }
}

}  // namespace
}  // namespace prn

namespace prn {
namespace {

// Where each token of `input` begins in the filtered text, the empty token of the end included.
std::vector<std::uint64_t> offsetsOf(std::string_view input) {
  test::ReaderOver over(input);
  Reader& reader = over.reader;
  std::vector<std::uint64_t> offsets;
  do {
    reader.readToken();
    offsets.push_back(reader.tokenOffset());
  } while (!reader.atEmpty());
  return offsets;
}

TEST(ReaderOffsets, CountFilteredCharactersAndPutTheEndAfterTheLast) {
  // A B, line feed, C; the carriage return is no character of the text.
  EXPECT_EQ(offsetsOf("A  B\r\nC"), (std::vector<std::uint64_t>{0, 3, 4, 5, 6}));
  EXPECT_EQ(offsetsOf("A=\n"), (std::vector<std::uint64_t>{0, 1, 2, 3}));
  EXPECT_EQ(offsetsOf("AB   "), (std::vector<std::uint64_t>{0, 5}));
  EXPECT_EQ(offsetsOf(""), (std::vector<std::uint64_t>{0}));
  // A word that begins with a NUL is empty but keeps its own place, short of the end.
  EXPECT_EQ(offsetsOf(std::string("A \0B\n", 5)), (std::vector<std::uint64_t>{0, 2}));
}

}  // namespace
}  // namespace prn
