/*
 * Checks that DOS text comes out the same however its raw bytes are split into reads. Most tests
 * put a DosTextStream over a ChunkedInput and drain it through readAll or fill(), expecting
 * carriage returns to vanish, a Ctrl-Z to end the text and a read error to end it as failed. The
 * last tests go through openInputFile, whose raw input hands on bytes unfiltered and reports an
 * error apart from the end.
 */
#include "platform/text_input.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace prn {
namespace {

using namespace std::string_literals;

// Hands out the bytes in chunks whose sizes cycle through `chunks`, then fails or ends, and
// notes every call made after it has reported the end.
class ChunkedInput final : public RawInput {
 public:
  // Only a view of the bytes is kept, so the caller's string must outlive the input. `chunks`
  // needs at least one entry, because readSome indexes it modulo its size, and an entry of 0 would
  // be reported as the end while bytes remain.
  ChunkedInput(std::string_view bytes, std::vector<std::size_t> chunks, bool failAtEnd = false)
      : bytes_(bytes), chunks_(std::move(chunks)), failAtEnd_(failAtEnd) {}

  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    ++reads_;
    if (ended_) ++readsAfterEnd_;
    // With chunks {1, 4, 2}, a large buffer and 10 bytes left, the reads give 1, 4, 2, 1 and 2
    // bytes: the cycle restarts, and its second 4 is cut to what remains.
    std::size_t count = std::min({size, bytes_.size(), chunks_[next_++ % chunks_.size()]});
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
    if (count == 0) {
      ended_ = true;
      return failAtEnd_ ? -1 : 0;
    }
    return static_cast<std::ptrdiff_t>(count);
  }

  int reads() const { return reads_; }
  int readsAfterEnd() const { return readsAfterEnd_; }

 private:
  std::string_view bytes_;
  std::vector<std::size_t> chunks_;
  bool failAtEnd_;
  std::size_t next_ = 0;
  bool ended_ = false;
  int reads_ = 0;
  int readsAfterEnd_ = 0;
};

std::string readAll(DosTextStream& stream) {
  std::string text;
  for (int c = stream.get(); c != DosTextStream::kEnd; c = stream.get()) {
    // The range is checked before the cast, which would hide a sign-extended byte: -128 would turn
    // back into the expected 0x80.
    if (c < 0 || c > 255) {
      ADD_FAILURE() << "get() gave " << c;
      break;
    }
    text += static_cast<char>(c);
  }
  return text;
}

struct FilterCase {
  const char* name;
  std::string raw;
  std::string text;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

// Literals are split after \x1a because a hex escape takes in all the hex digits that follow, so
// "\x1aabc" would be one escape. The case with NULs needs the `s` suffix on both strings, as a
// plain literal would end at its first NUL.
const FilterCase kFilterCases[] = {
    {"empty", "", ""},
    {"crlf_lines", "LINE 1\r\nLINE 2\r\n", "LINE 1\nLINE 2\n"},
    {"lone_cr", "a\rb\r", "ab"},
    {"cr_inside_word", "pa\r\r\rper", "paper"},
    {"only_crs", "\r\r\r\r\r", ""},
    {"crs_then_data", "\r\r\r\r\r\rxy\r\n", "xy\n"},
    {"ctrl_z_in_middle",
     "ab\r\n\x1a"
     "cd\r\n",
     "ab\n"},
    {"ctrl_z_first",
     "\x1a"
     "abc",
     ""},
    {"ctrl_z_after_crs",
     "\r\r\x1a"
     "abc",
     ""},
    {"nul_and_high_bytes", "\0a\0\x80\x9f\xa0\xfe\xff\n\t\x1b\x7f"s,
     "\0a\0\x80\x9f\xa0\xfe\xff\n\t\x1b\x7f"s},
    {"lf_cr_kept_apart", "\n\r\n\r", "\n\n"},
};

class DosTextFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(DosTextFilter, SameTextWhateverTheChunking) {
  const FilterCase& c = GetParam();
  // The first entry delivers each case in a single read. With {1}, a carriage return fills a read
  // by itself, so the stream gets a block without text that it must not take for the end.
  const std::vector<std::vector<std::size_t>> chunkings = {{1 << 20}, {1},       {2},
                                                           {3},       {1, 4, 2}, {7, 1}};
  for (const auto& chunking : chunkings) {
    SCOPED_TRACE("first chunk " + std::to_string(chunking[0]));
    ChunkedInput input(c.raw, chunking);
    DosTextStream stream(input);
    EXPECT_EQ(readAll(stream), c.text);
    EXPECT_EQ(stream.offset(), c.text.size());
    EXPECT_FALSE(stream.failed());
    // The end is sticky and costs no further reads.
    EXPECT_EQ(stream.get(), DosTextStream::kEnd);
    EXPECT_EQ(stream.get(), DosTextStream::kEnd);
    // This counter moves only after the input itself has reported its end. Where a Ctrl-Z stops
    // the stream sooner it proves little, so NothingIsReadAfterCtrlZ counts the reads instead.
    EXPECT_EQ(input.readsAfterEnd(), 0);
  }
}

TEST_P(DosTextFilter, OverMemoryInput) {
  const FilterCase& c = GetParam();
  MemoryInput input(c.raw);
  DosTextStream stream(input);
  EXPECT_EQ(readAll(stream), c.text);
  EXPECT_EQ(stream.get(), DosTextStream::kEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosTextFilter, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(DosTextStream, NothingIsReadAfterCtrlZ) {
  // One byte per read: the Ctrl-Z is the third read, and the stream must stop there.
  const std::string raw =
      "ab\x1a"
      "cdef";
  ChunkedInput input(raw, {1});
  DosTextStream stream(input);
  EXPECT_EQ(readAll(stream), "ab");
  EXPECT_EQ(stream.get(), DosTextStream::kEnd);
  EXPECT_EQ(input.reads(), 3);
}

TEST(DosTextStream, OffsetCountsDeliveredCharactersAcrossBlocks) {
  // Blocks of 3 raw bytes, some made only of CRs, so the offset must skip them.
  const std::string raw = "ab\r\r\r\rc\r\nd";
  // The reads are "ab\r", "\r\r\r", "c\r\n" and "d". The second yields no character, so the offset
  // goes from 2 after 'b' straight to 3 after 'c'.
  ChunkedInput input(raw, {3});
  DosTextStream stream(input);
  EXPECT_EQ(stream.offset(), 0u);
  const std::string expected = "abc\nd";
  for (std::size_t i = 0; i != expected.size(); ++i) {
    EXPECT_EQ(stream.get(), static_cast<unsigned char>(expected[i]));
    EXPECT_EQ(stream.offset(), i + 1);
  }
  EXPECT_EQ(stream.get(), DosTextStream::kEnd);
  EXPECT_EQ(stream.offset(), expected.size());
}

// A scan of the buffer takes the first NUL past the waiting characters for their end: every
// block is followed by kReadPast NULs, also where the carriage returns dropped from it leave
// bytes of the raw block behind its limit, and where a Ctrl-Z cuts it short.
TEST(DosTextStream, EveryBlockIsFollowedByNuls) {
  std::string raw;
  for (int i = 0; i < 300; ++i) raw += i % 3 == 0 ? "\r\r" : "xy";
  raw +=
      "\x1a"
      "zzzz";
  for (const std::vector<std::size_t>& chunking :
       std::vector<std::vector<std::size_t>>{{1 << 20}, {200, 7, 1}, {64}}) {
    SCOPED_TRACE("first chunk " + std::to_string(chunking[0]));
    ChunkedInput input(raw, chunking);
    DosTextStream stream(input);
    std::string text;
    while (stream.fill()) {
      text.append(stream.cursor(), stream.limit());
      // The explicit length copies the bytes beyond limit() whatever they hold; a constructor that
      // stops at a NUL could not show how many there are.
      const std::string past(stream.limit(), DosTextStream::kReadPast);
      EXPECT_EQ(past, std::string(DosTextStream::kReadPast, '\0'));
      stream.consume(stream.limit());
    }
    // Of the 300 rounds, 200 add "xy" and 100 add only carriage returns, which leaves 400
    // characters before the Ctrl-Z.
    EXPECT_EQ(text.size(), 400u);
    EXPECT_EQ(text.find_first_not_of("xy"), std::string::npos);
  }
}

TEST(DosTextStream, ReadErrorEndsTheStreamAsFailed) {
  ChunkedInput input("ab\r\n", {1}, /*failAtEnd=*/true);
  DosTextStream stream(input);
  EXPECT_EQ(stream.get(), 'a');
  EXPECT_EQ(stream.get(), 'b');
  EXPECT_FALSE(stream.failed());
  // The failure comes with the fifth read, after all four bytes, so the line feed must still be
  // delivered before the stream turns failed. The dropped carriage return makes the final offset
  // 3, not 4.
  EXPECT_EQ(stream.get(), '\n');
  EXPECT_EQ(stream.get(), DosTextStream::kEnd);
  EXPECT_TRUE(stream.failed());
  EXPECT_EQ(stream.get(), DosTextStream::kEnd);
  EXPECT_TRUE(stream.failed());
  EXPECT_EQ(input.readsAfterEnd(), 0);
  EXPECT_EQ(stream.offset(), 3u);
}

TEST(DosTextStream, LargeInputAtOddChunkSizes) {
  // The text is generated first, free of CR and Ctrl-Z; the raw input is the same text with
  // CRs inserted (including a run longer than the whole buffer) and a Ctrl-Z tail added.
  std::string text;
  std::string raw;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // The fixed seed and the wrapping unsigned arithmetic give the same data on each run. The
    // shift drops the low bits, which repeat after short periods in a generator of this kind.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  constexpr std::size_t kTextSize = 3 * 1024 * 1024 + 17;
  text.reserve(kTextSize);
  // One character in eight gets 1 to 3 carriage returns, 2 on average, hence the quarter on top;
  // the 200000 covers the long run of 150000 and the tail.
  raw.reserve(kTextSize + kTextSize / 4 + 200000);
  for (std::size_t i = 0; i != kTextSize; ++i) {
    char c = static_cast<char>(next() & 0xff);
    if (c == '\r' || c == '\x1a') c = '\n';
    const std::uint32_t crs = next() % 8 == 0 ? next() % 3 + 1 : 0;
    raw.append(crs, '\r');
    if (i == kTextSize / 2) raw.append(150000, '\r');
    raw += c;
    text += c;
  }
  raw +=
      "\r\x1a"
      "after the end\r\n";

  const std::vector<std::vector<std::size_t>> chunkings = {
      {std::size_t{1} << 30}, {4093, 1, 65537, 3, 70001}, {65535}, {65536}, {999983}};
  for (const auto& chunking : chunkings) {
    SCOPED_TRACE("first chunk " + std::to_string(chunking[0]));
    ChunkedInput input(raw, chunking);
    DosTextStream stream(input);
    const std::string got = readAll(stream);
    ASSERT_EQ(got.size(), text.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of three megabytes.
    EXPECT_TRUE(got == text);
    EXPECT_EQ(stream.offset(), text.size());
    EXPECT_FALSE(stream.failed());
  }
}

class InputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "prn_input_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
};

TEST_F(InputFileTest, RegularFileGivesItsExactBytes) {
  const std::string bytes = "RESET\r\n\0\x1a\xff tail"s;
  const std::string path = dir_ + "/driver.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading.
  std::ofstream(path, std::ios::binary) << bytes;

  std::unique_ptr<RawInput> input = openInputFile(path);
  ASSERT_NE(input, nullptr);
  std::string got;
  char buffer[4];
  for (std::ptrdiff_t n; (n = input->readSome(buffer, sizeof buffer)) > 0;) {
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, bytes);
  // The loop above stops on 0 and on a negative result alike; this read shows that it was the end,
  // and that asking again still gives 0.
  EXPECT_EQ(input->readSome(buffer, sizeof buffer), 0);
}

TEST_F(InputFileTest, DirectoriesAndMissingFilesAreNotOpened) {
  // On POSIX systems a directory can be opened for reading and fails only when read, so a
  // successful open alone does not show that the path is a usable file.
  for (const std::string& path : {dir_, dir_ + "/", dir_ + "/missing.txt", std::string()}) {
    EXPECT_EQ(openInputFile(path), nullptr) << "'" << path << "'";
  }
}

TEST(InputFile, ReadErrorIsReportedNotTakenForTheEnd) {
  // Page 0 of a process is never mapped, so reading its memory from offset 0 fails with EIO.
  if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem here";
  std::unique_ptr<RawInput> input = openInputFile("/proc/self/mem");
  ASSERT_NE(input, nullptr);
  DosTextStream stream(*input);
  // get() gives kEnd for an error as well as for a real end, so only failed() tells the two apart.
  EXPECT_EQ(stream.get(), DosTextStream::kEnd);
  EXPECT_TRUE(stream.failed());
}

}  // namespace
}  // namespace prn
