#include "front/reader.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/mnemonics.h"
#include "fonts/font_tables.h"
#include "front/observer.h"
#include "front/separator_masks.h"
#include "front/sequences.h"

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
// in-place path against. It reads the text as the DOS stream delivers it (carriage
// returns dropped, nothing from a Ctrl-Z on).
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view raw) {
    for (char c : raw.substr(0, raw.find('\x1A')))
      if (c != '\r') text_ += c;
  }

  void readToken() {
    token_.clear();
    if (ended_) {
      offset_ = text_.size();
      return;
    }
    while (last_ == ' ') last_ = next();
    offset_ = ended_ ? text_.size() : pos_ - 1;
    std::size_t run = 0;
    while (!ended_) {
      ++run;
      if (token_.size() < 79) token_ += static_cast<char>(last_);
      last_ = next();
      if (last_ == '\n' || last_ == '=' || last_ == ' ') break;
      if (token_[0] == '\n' || token_[0] == '=') break;
    }
    if (run > 79) events.push_back("cut " + std::to_string(run));
  }
  void skipLine() {
    while (!text().empty() && text() != "\n") readToken();
    readToken();
  }
  std::string text() const { return token_.substr(0, token_.find('\0')); }
  int lastChar() const { return last_; }
  std::uint64_t offset() const { return offset_; }
  // The line of the current token: one more than the line feeds before it.
  std::uint64_t line() const {
    return 1 + static_cast<std::uint64_t>(std::count(text_.begin(), text_.begin() + offset_, '\n'));
  }
  std::uint64_t lineStart() const {
    const std::size_t lineFeed = offset_ == 0 ? std::string::npos : text_.rfind('\n', offset_ - 1);
    return lineFeed == std::string::npos ? 0 : lineFeed + 1;
  }
  // Nothing but blanks before the token on its line, which is no line end and not the end.
  bool firstWordOfLine() const {
    if (offset_ == text_.size() || token_ == "\n") return false;
    const std::size_t start = lineStart();
    return text_.find_first_not_of(' ', start) == offset_;
  }

  // What the observer hears, in the words RecordingObserver writes them.
  std::vector<std::string> events;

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
  std::uint64_t offset_ = 0;
};

// A sequence read as the rules say, token by token: the bytes, or the diagnostic.
struct ReferenceSequence {
  SequenceSlot bytes;
  std::string diagnostic;
};

// A token's code: its character, its leading digits modulo 65536, or a name by its first
// three characters (two-letter ones with a blank); -1 when it is none. Pads `token` as the
// translator does.
int referenceCode(std::string& token) {
  if (token.size() == 1) return static_cast<unsigned char>(token[0]);
  if (token[0] >= '0' && token[0] <= '9') {
    unsigned value = 0;
    for (std::size_t i = 0; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
      value = (value * 10 + static_cast<unsigned>(token[i] - '0')) & 0xFFFF;
    return static_cast<std::int16_t>(value);
  }
  if (token.size() == 2) token += ' ';
  for (int code = 0; code < 33; ++code)
    if (token.compare(0, 3, mnemonicTable.substr(static_cast<std::size_t>(code) * 3, 3)) == 0)
      return code;
  return -1;
}

ReferenceSequence referenceSequence(ReferenceReader& reader) {
  std::string bytes;
  reader.readToken();
  for (; !reader.text().empty() && reader.text() != "\n"; reader.readToken()) {
    std::string token = reader.text();
    const bool group = token.size() >= 2 && token[0] == '%';
    if (bytes.size() + (group ? 3 : 1) > 255)
      return {std::nullopt,
              "BAD DRIVER in INIT command: Too long ascii sequence in '" + token + "'"};
    if (group) {
      bytes += '\xFF';
      bytes += token.size() == 3 ? static_cast<char>(token[1] - 48) : '\xFF';
      bytes += token.size() == 3 ? token[2] : token[1];
      continue;
    }
    const int code = referenceCode(token);
    if (code == -1 && !(token[0] >= '0' && token[0] <= '9'))
      return {std::nullopt, "BAD DRIVER in INIT command: Bad ASCII code mnemonics '" + token + "'"};
    if (code < 0 || code > 255)
      reader.events.push_back("stored " + std::to_string(code & 0xFF) + " from " + token);
    bytes += static_cast<char>(code & 0xFF);
  }
  reader.readToken();
  if (bytes.empty()) return {};
  return {bytes, ""};
}

// A PROPORTIONAL table over codes first..last of font "f", read as the rules say: the widths,
// and the diagnostic when there is one. The table ends at the first token that is no code,
// end-of-line tokens passed over.
struct ReferenceTable {
  std::string widths;
  std::string diagnostic;
};

ReferenceTable referenceTable(ReferenceReader& reader, int first, int last) {
  ReferenceTable table{std::string(static_cast<std::size_t>(last - first + 1), '\0'), ""};
  for (;;) {
    do reader.readToken();
    while (reader.text() == "\n");
    std::string token = reader.text();
    const int code = referenceCode(token);
    if (code == -1) return table;
    if (code < first || code > last) {
      table.diagnostic =
          "BAD DRIVER in INIT command: Code out of range in PROPROTIONAL table in font 'f'";
      return table;
    }
    reader.readToken();
    if (reader.text() != "=") {
      table.diagnostic = "BAD DRIVER in INIT command: No '=' in PROPORTIONAL table in font 'f'";
      return table;
    }
    reader.readToken();
    const int width = parseDecimal(reader.text()) & 0xFF;
    reader.events.push_back("stored " + std::to_string(width) + " from " + reader.text());
    table.widths[static_cast<std::size_t>(code - first)] = static_cast<char>(width);
  }
}

class RecordingObserver final : public TranslationObserver {
 public:
  void onCommand(const Reader&) override {}
  void onNumberStored(const Reader& reader, int stored, int) override {
    events.push_back("stored " + std::to_string(stored) + " from " + std::string(reader.token()));
  }
  void onWordCut(const Reader&, std::uint64_t length) override {
    events.push_back("cut " + std::to_string(length));
  }
  void onLoadWithoutName(const Reader&) override {}
  void onTextStored(const Reader&) override {}

  std::vector<std::string> events;
};

class ChunkedInput : public RawInput {
 public:
  ChunkedInput(std::string_view bytes, unsigned seed, std::size_t largest)
      : bytes_(bytes), seed_(seed), largest_(largest) {}
  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    seed_ = seed_ * 1103515245u + 12345u;
    std::size_t n = std::min({size, bytes_.size(), std::size_t{1} + (seed_ >> 8) % largest_});
    bytes_.copy(buffer, n);
    bytes_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view bytes_;
  unsigned seed_;
  std::size_t largest_;
};

class Random {
 public:
  explicit Random(unsigned seed) : seed_(seed) {}
  unsigned below(unsigned bound) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return (seed_ >> 8) % bound;
  }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  unsigned seed_;
};

// Text of random characters, dense in the reader's separators and rare cases.
std::string characterSoup(Random& random) {
  const char alphabet[] = {'A', 'B', ' ', ' ', '=', '\n', '\0', ';', '\t', '\xFF'};
  std::string text;
  const std::size_t length = random.below(400);
  while (text.size() < length) {
    if (random.below(40) == 0)
      text += std::string(60 + random.below(100), 'W');  // words past the 79-character cut
    else
      text += random.pick(alphabet);
  }
  return text;
}

// One word of a sequence line: mostly what drivers hold, sometimes what is rare or wrong.
std::string sequenceWord(Random& random) {
  static const char* const kWords[] = {
      "ESC",        "NUL",      "SOH",       "DC1",       "DC4",     "SUB",      "SP",
      "BS",         "HT",       "US",        "FF",        "ESCAPE",  "NULL",     "SPACE",
      "esc",        "XY",       "QQQ",       "E",         "%",       ";",        "=",
      "\t",         "\xFF",     "\xAC\xA0",  "%d",        "%2d",     "%0d",      "%12d",
      "%ab",        "%%",       "%\xFF",     "0",         "5",       "05",       "005",
      "27",         "255",      "256",       "300",       "999",     "0255",     "65535",
      "32768",      "27x",      "0x1B",      "2\t",       "ESC\tA",  "E\rSC",    "A\0B",
      "\0",         "DC\xFF",   "1\xFF",     "%1\xFF",    "1234567", "12345678", "123456789",
      "0000000300", "00000255", "99999999x", "4294967552"};
  switch (random.below(6)) {
    case 0:
      return std::string(1, static_cast<char>(33 + random.below(94)));
    case 1:
      return std::to_string(random.below(random.below(2) ? 256 : 70000));
    case 2:
      return "%" + std::to_string(random.below(10)) + static_cast<char>('a' + random.below(26));
    case 3:
      if (random.below(20) == 0) return std::string(55 + random.below(40), 'D');
      [[fallthrough]];
    default:
      return random.pick(kWords);
  }
}

// Lines of sequences, so that the reader's in-place scan of a line does most of the reading.
std::string sequenceLines(Random& random) {
  static const char* const kGaps[] = {" ",  " ",   " ", " ",   " ",  " ",
                                      "  ", "   ", "=", " = ", "\r", " \r"};
  static const char* const kLineEnds[] = {
      "\n", "\n", "\n", "\r\n", " \n", "\n\n", "\n; a comment\n"};
  std::string text;
  for (unsigned line = random.below(12); line > 0; --line) {
    text += random.below(4) == 0 ? "   ON " : "INIT ";
    // Now and then close to the 255 bytes a sequence holds, for the word that passes them.
    if (random.below(6) == 0)
      for (unsigned i = 248 + random.below(8); i > 0; --i) text += "A ";
    const unsigned words = random.below(8) == 0 ? 60 + random.below(240) : random.below(40);
    for (unsigned i = 0; i < words; ++i) {
      if (i > 0) text += random.pick(kGaps);
      text += sequenceWord(random);
    }
    if (random.below(50) == 0) text += '\x1A';
    text += random.pick(kLineEnds);
  }
  if (random.below(3) == 0 && !text.empty()) text.pop_back();  // no line end at the end
  return text;
}

// Lines of table entries, CODE=VALUE, with now and then what a table scan must not take.
std::string tableLines(Random& random) {
  static const char* const kOdd[] = {"=",    "==",    "A==1", "1=2=3", "1= 2", "1 =2", "\0=1",
                                     "1=\0", "1=2\0", "\t=1", "1=\t",  "=1",   "1=",   "1=2\r3"};
  std::string text;
  for (unsigned line = random.below(8); line > 0; --line) {
    text += random.below(2) ? "      " : "";
    for (unsigned entry = random.below(12); entry > 0; --entry) {
      if (random.below(15) == 0)
        text += random.pick(kOdd);
      else if (random.below(30) == 0)
        text += std::string(40 + random.below(40), '7') + "=" + std::to_string(random.below(99));
      else
        text += sequenceWord(random) + random.pick({"=", "=", " = ", "  =", "= "}) +
                sequenceWord(random);
      text += random.below(5) == 0 ? "  " : " ";
    }
    text += random.below(6) == 0 ? "\n\n" : "\n";
  }
  return text;
}

struct DriveResult {
  std::string sequence;  // the bytes, "<absent>", or the diagnostic
  std::string token;
  int lastChar = 0;
  std::uint64_t offset = 0;
};

std::string shown(const SequenceSlot& bytes) {
  return bytes ? *bytes : "<absent>";
}

// Reads the text with the reader and with the reference side by side, by random steps that
// are mostly whole sequences, and tokens, skipped lines and tables, and fails at the first
// difference.
void checkAgainstReference(const std::string& text, Random& random, std::size_t largestChunk,
                           const std::string& label) {
  ChunkedInput raw(text, random.below(1000), largestChunk);
  DosTextStream stream(raw);
  Reader reader(stream, "d.txt");
  RecordingObserver observer;
  // Unwatched, as in the translator, the reader may take more in place; watched, the observer
  // hears of every number stored modulo 256.
  const bool watched = random.below(4) != 0;
  reader.observer = watched ? &observer : nullptr;
  reader.commandName = "INIT";
  reader.startAtLineEnd();
  ReferenceReader reference(text);
  const auto heard = [&reference, watched] {
    return watched ? reference.events : std::vector<std::string>{};
  };
  for (int step = 0; step < 200; ++step) {
    const unsigned kind = random.below(10);
    std::string got, want;
    if (kind == 0) {
      reader.readToken();
      reference.readToken();
    } else if (kind == 1) {
      reader.skipLine();
      reference.skipLine();
      // A skipped line's words are passed over unmade: what the observer hears of them is
      // no concern of the reader's.
      observer.events.clear();
      reference.events.clear();
    } else if (kind == 2) {
      for (unsigned n = random.below(12); n > 0; --n) {
        reader.readToken();
        reference.readToken();
        ASSERT_EQ(std::string(reader.token()), reference.text()) << label << " step " << step;
      }
    } else if (kind == 3) {
      // A table over a range that some of its codes fall out of.
      const int first = random.below(2) ? 0 : static_cast<int>(random.below(100));
      const int last = random.below(2) ? 255 : first + static_cast<int>(random.below(100));
      FontRecord font;
      font.name = "f";
      font.first = static_cast<std::uint8_t>(first);
      font.last = static_cast<std::uint8_t>(last);
      try {
        readProportionalTable(reader, font);
        got = std::string(font.widths->begin(), font.widths->end());
      } catch (const Diagnostic& d) {
        got = d.text();
      }
      const ReferenceTable expected = referenceTable(reference, first, last);
      want = expected.diagnostic.empty() ? expected.widths : expected.diagnostic;
      ASSERT_EQ(got, want) << label << " step " << step;
      ASSERT_EQ(observer.events, heard()) << label << " step " << step;
      if (!expected.diagnostic.empty()) return;
    } else {
      try {
        got = shown(readSequence(reader));
      } catch (const Diagnostic& d) {
        got = d.text();
      }
      const ReferenceSequence expected = referenceSequence(reference);
      want = expected.diagnostic.empty() ? shown(expected.bytes) : expected.diagnostic;
      ASSERT_EQ(got, want) << label << " step " << step;
      ASSERT_EQ(observer.events, heard()) << label << " step " << step;
      if (!expected.diagnostic.empty()) return;
    }
    ASSERT_EQ(std::string(reader.token()), reference.text()) << label << " step " << step;
    ASSERT_EQ(reader.lastChar(), reference.lastChar()) << label << " step " << step;
    ASSERT_EQ(reader.tokenOffset(), reference.offset()) << label << " step " << step;
    ASSERT_EQ(reader.tokenLine(), reference.line()) << label << " step " << step;
    ASSERT_EQ(reader.tokenLineStart(), reference.lineStart()) << label << " step " << step;
    ASSERT_EQ(reader.firstWordOfLine(), reference.firstWordOfLine()) << label << " step " << step;
    ASSERT_EQ(observer.events, heard()) << label << " step " << step;
  }
}

// Inputs read in pieces of every size: one byte at a time, a few, and more than the reader's
// buffer, so that tokens stand wholly in the buffer, across its end and at its limit.
TEST(Reader, ReadsAsTheCharacterRulesSay) {
  const std::size_t chunkings[] = {1, 7, 97, 1000, 200000};
  for (unsigned seed : {7u, 8u}) {
    Random random(seed);
    for (int round = 0; round < 1500; ++round) {
      const std::string text = round % 4 == 0   ? characterSoup(random)
                               : round % 4 == 1 ? tableLines(random)
                                                : sequenceLines(random);
      const std::size_t largest = random.pick(chunkings);
      const std::string label = "seed " + std::to_string(seed) + " round " + std::to_string(round);
      checkAgainstReference(text, random, largest, label);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// A table's entries whatever the blanks and line ends between their tokens; the table ends at
// the first token that is no code, which stays as it was read. A one-character code is its
// character, whatever it looks like.
TEST(Reader, TableEntriesAreReadTokenByToken) {
  struct Case {
    std::string input;
    std::vector<std::pair<int, int>> widths;  // code and width; every other code 0
    std::string next;                         // the token after the table, or the diagnostic
  };
  const std::string noEquals =
      "BAD DRIVER in INIT command: No '=' in PROPORTIONAL table in font 'f'";
  const Case cases[] = {
      {"1=2 3=4\nON\n", {{'1', 2}, {'3', 4}}, "ON"},
      {"1=2\n\n  3=4 ON\n", {{'1', 2}, {'3', 4}}, "ON"},
      {"1 = 2  ESCAPE= 300 HT =7pt\n 065  =  9 ON", {{'1', 2}, {27, 44}, {9, 7}, {65, 9}}, "ON"},
      {std::string("1=2\0 3=4\n", 10), {{'1', 2}, {'3', 4}}, ""},
      {"1= 2\n", {{'1', 2}}, ""},
      {"65535=1", {}, "65535"},
      {"1=2=3", {}, noEquals},
      {"A B", {}, noEquals},
      {"300=1",
       {},
       "BAD DRIVER in INIT command: Code out of range in PROPROTIONAL table in font 'f'"},
  };
  for (const Case& c : cases) {
    test::ReaderOver over(c.input);
    over.reader.commandName = "INIT";
    FontRecord font;
    font.name = "f";
    font.first = 0;
    font.last = 255;
    std::string next;
    try {
      readProportionalTable(over.reader, font);
      next = over.reader.token();
    } catch (const Diagnostic& d) {
      next = d.text();
    }
    EXPECT_EQ(next, c.next) << c.input;
    if (next != c.next || next.starts_with("BAD DRIVER")) continue;
    std::vector<std::uint8_t> widths(256, 0);
    for (const auto& [code, width] : c.widths) widths[static_cast<std::size_t>(code)] = width;
    EXPECT_EQ(*font.widths, widths) << c.input;
  }
}

// The places of a mask's lowest and highest bits, as the loops over tokens index with them.
TEST(SeparatorMasks, LowestAndHighestBitPlaces) {
  struct Case {
    std::uint64_t mask;
    std::uint64_t lowest, highest;
  };
  const Case cases[] = {
      {1, 0, 0},
      {0x8000000000000000, 63, 63},
      {0x00F0, 4, 7},
      {0x8000000100000000, 32, 63},
      {~std::uint64_t{0}, 0, 63},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lowestBitIndex(c.mask), c.lowest) << c.mask;
    EXPECT_EQ(highestBitIndex(c.mask), c.highest) << c.mask;
  }
  EXPECT_EQ(lowestBitIndex(std::uint32_t{0x80000000}), 31u);
}

// The two forms of the masks agree on every byte value, wherever it stands in the window.
TEST(SeparatorMasks, BothFormsAgree) {
  Random random(11);
  char window[kMaskWindow];
  for (int round = 0; round < 2000; ++round) {
    for (char& c : window) c = static_cast<char>(round < 256 ? round : random.below(256));
    if (round >= 256)
      for (int i = 0; i < 4; ++i)
        window[random.below(kMaskWindow)] = random.pick({' ', '=', '\n', '\0'});
    const SeparatorMasks vector = vectorMasks(window), portable = portableMasks(window);
    ASSERT_EQ(vector.blanks, portable.blanks) << round;
    ASSERT_EQ(vector.separators, portable.separators) << round;
    ASSERT_EQ(vector.wordEnds, portable.wordEnds) << round;
    ASSERT_EQ(vectorHoldsNul(window), portableHoldsNul(window)) << round;
    // The narrow window of a single token, from every place a NUL may stand at.
    const char* narrow = window + round % (kMaskWindow - 16);
    const SeparatorMasks vector16 = vectorMasks<16>(narrow), portable16 = portableMasks<16>(narrow);
    ASSERT_EQ(vector16.blanks, portable16.blanks) << round;
    ASSERT_EQ(vector16.separators, portable16.separators) << round;
    ASSERT_EQ(vector16.wordEnds, portable16.wordEnds) << round;
    ASSERT_EQ(vectorHoldsNul<16>(narrow), portableHoldsNul<16>(narrow)) << round;
  }
  // Spelled out for one window: the bit of a character is its place.
  std::memset(window, 'x', sizeof window);
  window[0] = ' ';
  window[5] = '=';
  window[6] = '\n';
  window[9] = '\t';
  window[15] = '\0';
  const SeparatorMasks masks = portableMasks(window);
  EXPECT_EQ(masks.blanks, 1u);
  EXPECT_EQ(masks.wordEnds, 1u | 1u << 5 | 1u << 6 | 1u << 15);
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

// Each token's line, where that line starts, and whether the token is the first word on it.
TEST(ReaderLines, CountLineEndsAndMarkTheFirstWord) {
  test::ReaderOver over("A B\n  C\n\n=D");
  Reader& reader = over.reader;
  std::vector<std::string> got;
  do {
    reader.readToken();
    got.push_back((reader.atEndOfLine() ? std::string("<LF>") : std::string(reader.token())) + " " +
                  std::to_string(reader.tokenLine()) + " " +
                  std::to_string(reader.tokenLineStart()) +
                  (reader.firstWordOfLine() ? " first" : ""));
  } while (!reader.atEmpty());
  EXPECT_EQ(got,
            (std::vector<std::string>{"A 1 0 first", "B 1 0", "<LF> 1 0", "C 2 4 first", "<LF> 2 4",
                                      "<LF> 3 8", "= 4 9 first", "D 4 9", " 4 9"}));
}

}  // namespace
}  // namespace prn
