// The source reader: turns the description into tokens, and reports its errors.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/diagnostic.h"
#include "base/limits.h"
#include "front/separator_masks.h"
#include "platform/text_input.h"

namespace prn {

class TranslationObserver;

// Token kinds: a word (1 to 79 characters without blank, "=" or line feed), the equals token
// "=", the end-of-line token "\n", and the empty token at the end of the input. A token's text
// ends at its first NUL, so a word that begins with NUL reads as the empty token.
class Reader {
 public:
  Reader(DosTextStream& stream, std::string sourceName, ScanForm scanForm = ScanForm::Vector)
      : stream_(stream), sourceName_(std::move(sourceName)), scanForm_(scanForm) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void readToken();
  // Discards the rest of the line, its end-of-line token included, and reads the next token.
  void skipLine();

  // Reads in place the words that follow on the current line, as readToken would read them
  // one by one, and hands each to take(const char* word, std::size_t length) while it takes
  // them (returns true); take may read the three bytes after a word's first whatever its
  // length. Only words that readToken makes whole are handed over: none with a NUL, none cut.
  // Stops before a word it does not hand over or take refuses, before any token that is no
  // word, after a word that ends at an "=" or a line feed, and before a word that runs past
  // the buffered input. The reader is then where readToken would have left it after the last
  // word taken (with the current token unchanged when none was), so the caller reads on with
  // readToken, which deals with whatever stopped the scan.
  template <typename Take>
  void scanWords(Take&& take);

  // The same for the entries of a table, CODE=VALUE written as one run (no blank at the "="),
  // each followed by a blank or a line feed, with blanks and line ends between them: hands
  // take(const char* code, std::size_t codeLength, const char* value, std::size_t valueLength)
  // each entry while it takes them, dropping the end-of-line tokens between them as the table
  // readers drop them. Hands over only words that readToken makes whole, within the buffered
  // input. Stops before anything else, leaving the reader where readToken would have left it
  // after the last value taken, or as it was when none was.
  template <typename Take>
  void scanEntries(Take&& take);

  std::string_view token() const { return {token_, tokenLength_}; }
  bool tokenIs(std::string_view word) const { return token() == word; }
  bool atEmpty() const { return tokenLength_ == 0; }
  bool atEndOfLine() const { return tokenLength_ == 1 && token_[0] == '\n'; }
  bool atLineOrInputEnd() const { return atEmpty() || atEndOfLine(); }
  // The table readers pad a two-character token with a blank while they look it up.
  void appendToToken(char c);
  void truncateToken(std::size_t length);

  // The character that ended the current token; DosTextStream::kEnd past the input's end.
  int lastChar() const { return lastChar_; }
  // The start of a run: as though an end-of-line token had just been read.
  void startAtLineEnd();

  std::string commandName;
  // Told of what the translation accepts silently; null when nobody watches (prncomp).
  TranslationObserver* observer = nullptr;

  const std::string& sourceName() const { return sourceName_; }
  // Position in the filtered input of the current token's first character; for the empty
  // token of the input's end, the length of the filtered input.
  std::uint64_t tokenOffset() const { return tokenOffset_; }

 private:
  int nextChar() {
    int c = stream_.get();
    if (c == DosTextStream::kEnd) [[unlikely]]
      markInputEnd();
    return c;
  }
  void markInputEnd();
  void skipBlanks();
  std::size_t readWordRest(std::size_t length);
  std::size_t finishWord(std::size_t length);
  void reportCutWord();
  void skipToLineEnd();
  std::size_t textLength(std::size_t length) const;
  // The last word a scan took in place, at `text` in the buffer, becomes the current token.
  void takeToken(const char* text, std::size_t length) {
    std::memcpy(token_, text, length);
    tokenLength_ = length;
    tokenOffset_ = stream_.offsetAt(text);
  }

  DosTextStream& stream_;
  std::string sourceName_;
  ScanForm scanForm_;
  char token_[kMaxWord + 2] = {};
  std::size_t tokenLength_ = 0;
  int lastChar_ = ' ';
  bool inputEnded_ = false;
  std::uint64_t tokenOffset_ = 0;
};

template <typename Take>
void Reader::scanWords(Take&& take) {
  if (lastChar_ != ' ') return;
  const char* taken = nullptr;  // the last word taken, and its length
  std::size_t takenLength = 0;
  // Where the scan leaves the stream, and whether it goes on after the next refill (blanks
  // ran to the end of the buffer).
  const char* stop = nullptr;
  bool refill = false;
  // Takes the words of one block of the buffer; the next block, or null when the scan ends.
  // The character before a block is always a blank, so no word runs into it from before.
  auto scanBlock = [&](const char* block, const char* end) -> const char* {
    const std::size_t valid =
        std::min<std::size_t>(static_cast<std::size_t>(end - block), kMaskBlock);
    const SeparatorMasks masks = separatorMasks(scanForm_, block);
    const std::uint64_t separators = masks.blank | masks.other;
    const std::uint64_t after = (separators << 1) | 1;  // bit i: character i-1 ends words
    std::uint64_t starts = ~separators & after;
    const std::uint64_t ends = separators & ~after;
    // The first character the words must not reach: an "=", a line feed, a NUL, or the end.
    const std::uint64_t beyond = valid == kMaskBlock ? 0 : ~std::uint64_t{0} << valid;
    const unsigned limit = static_cast<unsigned>(std::countr_zero(masks.other | beyond));
    const std::uint64_t below =
        limit == kMaskBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << limit) - 1;
    // The words that end before the limit; each starts at the lowest start not yet taken.
    const std::uint64_t allStarts = starts, allWordEnds = ends & below;
    std::uint64_t wordEnds = allWordEnds;
    bool refused = false;
    while (wordEnds != 0) {
      // Every word end has its start before it, so `starts` is not empty here.
      const std::size_t start = static_cast<unsigned>(__builtin_ctzll(starts));
      const std::size_t wordEnd = static_cast<unsigned>(__builtin_ctzll(wordEnds));
      if (!take(block + start, wordEnd - start)) {
        refused = true;
        break;
      }
      starts &= starts - 1;
      wordEnds &= wordEnds - 1;
    }
    // The last word taken is the one of the highest start and end the loop cleared.
    if (wordEnds != allWordEnds) {
      const unsigned start = 63 - static_cast<unsigned>(std::countl_zero(allStarts & ~starts));
      const unsigned wordEnd =
          63 - static_cast<unsigned>(std::countl_zero(allWordEnds & ~wordEnds));
      taken = block + start;
      takenLength = wordEnd - start;
    }
    if (refused) {
      stop = block + std::countr_zero(starts);
      return nullptr;
    }
    const unsigned next = static_cast<unsigned>(std::countr_zero(starts));
    if (next >= limit) {
      // Blanks up to the limit: the block is done, or the scan stops at what lies there.
      if (limit == kMaskBlock) return block + kMaskBlock;
      stop = block + limit;
      refill = limit == valid;
      return nullptr;
    }
    if (limit == kMaskBlock) {
      // A word runs past the block: the next block begins with it, unless it already did.
      if (next != 0) return block + next;
    } else if (limit != valid && block[limit] != '\0') {
      // A word that ends at an "=" or a line feed ends the scan; one at a NUL is left whole.
      if (take(block + next, std::size_t{limit - next})) {
        taken = block + next;
        takenLength = limit - next;
        lastChar_ = static_cast<unsigned char>(block[limit]);
        stop = block + limit + 1;
        return nullptr;
      }
    }
    stop = block + next;
    return nullptr;
  };
  while (stream_.fill()) {
    const char* const end = stream_.limit();
    for (const char* block = stream_.cursor(); block;) block = scanBlock(block, end);
    if (taken) {
      takeToken(taken, takenLength);
      taken = nullptr;
    }
    stream_.consume(stop);
    if (!refill) return;
    refill = false;
  }
}

template <typename Take>
void Reader::scanEntries(Take&& take) {
  if (lastChar_ != ' ' && lastChar_ != '\n') return;
  if (!stream_.fill()) return;
  const char* const end = stream_.limit();
  // Where the reader resumes: after the separator of the last value taken.
  const char* resume = stream_.cursor();
  int resumeChar = lastChar_;
  const char* taken = nullptr;
  std::size_t takenLength = 0;
  const char* block = resume;
  std::size_t next = 0;  // in block: the first character not yet passed over
  std::size_t valid = 0;
  std::uint64_t equalSigns = 0, gaps = 0, nonWord = 0;
  auto startBlock = [&](const char* at) {
    block = at;
    next = 0;
    valid = std::min<std::size_t>(static_cast<std::size_t>(end - block), kMaskBlock);
    const SeparatorMasks masks = separatorMasks(scanForm_, block);
    equalSigns = masks.equals;
    gaps = masks.blank | masks.lineFeed;
    nonWord = masks.blank | masks.other;
  };
  startBlock(block);
  for (;;) {
    const std::uint64_t rest = next < kMaskBlock ? ~gaps >> next : 0;
    if (rest == 0 && valid == kMaskBlock) {
      startBlock(block + kMaskBlock);  // blanks and line ends to the end of the block
      continue;
    }
    const std::size_t start = next + static_cast<std::size_t>(std::countr_zero(rest));
    // Past the buffered input, or no word there: the one-token path goes on from the resume.
    if (rest == 0 || start >= valid || ((nonWord >> start) & 1)) break;
    const std::size_t equals = start + static_cast<std::size_t>(std::countr_zero(nonWord >> start));
    const std::size_t value = equals + 1;
    const std::uint64_t valueEnds = value < kMaskBlock ? nonWord >> value : 0;
    const std::size_t valueEnd =
        valueEnds ? value + static_cast<std::size_t>(std::countr_zero(valueEnds)) : kMaskBlock;
    if (valueEnd >= valid) {
      if (start == 0) break;      // longer than a block, or cut by the buffer's end
      startBlock(block + start);  // an entry across blocks: one block from its start holds it
      continue;
    }
    const bool wellFormed =
        ((equalSigns >> equals) & 1) && valueEnd > value && ((gaps >> valueEnd) & 1);
    if (!wellFormed || !take(block + start, equals - start, block + value, valueEnd - value)) break;
    taken = block + value;
    takenLength = valueEnd - value;
    resume = block + valueEnd + 1;
    resumeChar = static_cast<unsigned char>(block[valueEnd]);
    next = valueEnd + 1;
  }
  if (taken) takeToken(taken, takenLength);
  lastChar_ = resumeChar;
  stream_.consume(resume);
}

// Ends the translation: "BAD DRIVER in <command> command" and the message, no line end.
[[noreturn]] void abortTranslation(const Reader& reader, const Message& message,
                                   std::initializer_list<FormatArg> args = {});

}  // namespace prn
