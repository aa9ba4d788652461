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

// A token that lies whole in the buffer, as readTokensWhile hands it over: its first character,
// and where the tokens from it on have their last characters (bit i for its i-th character; the
// lowest is its own), from which its length follows when it is wanted and its shape when not.
struct TokenInPlace {
  const char* first;
  std::uint64_t lasts;
  std::size_t size() const { return static_cast<std::size_t>(std::countr_zero(lasts)) + 1; }
  operator std::string_view() const { return {first, size()}; }
};

// Token kinds: a word (1 to 79 characters without blank, "=" or line feed), the equals token
// "=", the end-of-line token "\n", and the empty token at the end of the input. A token's text
// ends at its first NUL, so a word that begins with NUL reads as the empty token.
class Reader {
 public:
  Reader(DosTextStream& stream, std::string sourceName)
      : stream_(stream), sourceName_(std::move(sourceName)) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Most tokens lie whole in the buffer and are read there, in place; the others (one that
  // runs past the buffer, holds a NUL or is cut, blanks that run on) take the long way.
  void readToken() {
    readTokensWhile<kSingleWindow>([](std::string_view) { return false; });
  }
  // Reads tokens as readToken does, and hands each that lies whole in the buffer to
  // take(TokenInPlace), or take(std::string_view), as it stands there, without making it the
  // current token, for as long as take accepts them (returns true). The first token that take
  // refuses, or that readToken must put together, becomes the current token, as readToken leaves
  // it. take must refuse the end-of-line token: lines are counted where a token becomes current.
  // The loops that read most tokens without a second look (the words of a sequence) pay for the
  // masks once per window of them.
  template <std::size_t Width = kMaskWindow, typename Take>
  void readTokensWhile(Take&& take);
  // Discards the rest of the line, its end-of-line token included, and reads the next token.
  void skipLine();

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
  // The line of the current token, counted from 1 (an end-of-line token is on the line it
  // ends, the empty token of the input's end after the last line feed), the offset where that
  // line starts, and whether the token is a word or "=" with nothing but blanks before it on
  // its line.
  std::uint64_t tokenLine() const { return line_; }
  std::uint64_t tokenLineStart() const { return lineStart_; }
  bool firstWordOfLine() const { return firstWordOfLine_; }
  // The line the next token will stand on and where that line starts: the count of every
  // line feed but one the reader took in as lastChar(), which is counted as it becomes a token.
  std::uint64_t nextLine() const { return nextLine_; }
  std::uint64_t nextLineStart() const { return nextLineStart_; }

 private:
  // Where the reader stands: the stream's cursor, and the character taken last, which stands
  // just before the cursor unless it is a blank or the input's end.
  struct Point {
    const char* cursor;
    int lastChar;
  };
  // A token found in a window of `Width` characters is shorter, so that many are copied,
  // which costs less than copying the token's length; the text stays when the buffer is
  // refilled (the checker reads on after the translation's end).
  template <std::size_t Width>
  void takeToken(const char* first, Point at) {
    std::memcpy(token_, first, Width);
    tokenLength_ = static_cast<std::size_t>(at.cursor - 1 - first);
    tokenOffset_ = stream_.offsetAt(first);
    stream_.consume(at.cursor);
    lastChar_ = at.lastChar;
    countLine(*first == '\n', false);
  }

  void readTokenAcross();
  int nextChar() {
    int c = stream_.get();
    if (c == DosTextStream::kEnd) [[unlikely]]
      markInputEnd();
    return c;
  }
  void markInputEnd();
  // A token begins at tokenOffset_: it stands on the line the tokens before it left.
  void countLine(bool lineEnd, bool inputEnd) {
    line_ = nextLine_;
    lineStart_ = nextLineStart_;
    firstWordOfLine_ = !lineBegun_ && !lineEnd && !inputEnd;
    lineBegun_ = !lineEnd;
    if (lineEnd) {
      ++nextLine_;
      nextLineStart_ = tokenOffset_ + 1;
    }
  }
  void skipBlanks();
  std::size_t readWordRest(std::size_t length);
  std::size_t finishWord(std::size_t length);
  void reportCutWord();
  void skipToLineEnd();
  std::size_t textLength(std::size_t length) const;

  DosTextStream& stream_;
  std::string sourceName_;
  std::size_t tokenLength_ = 0;
  int lastChar_ = ' ';
  bool inputEnded_ = false;
  std::uint64_t tokenOffset_ = 0;
  std::uint64_t line_ = 1, lineStart_ = 0;
  bool firstWordOfLine_ = false;
  // The line the next token stands on, where it starts, and whether a token stood there yet.
  std::uint64_t nextLine_ = 1, nextLineStart_ = 0;
  bool lineBegun_ = false;
  static constexpr std::size_t kSingleWindow = 16;
  char token_[std::max(kMaxWord + 2, kMaskWindow)] = {};
};

// The tokens of one window of characters: where each starts, where the whole ones end, and how
// far the window may be read (to its first NUL: the buffer holds NULs past its limit).
struct TokenWindow {
  std::uint64_t starts;
  // Where a whole token's last character stands: one that ends, with the character that ends it,
  // before `readable`. For every whole token the first of these at or after its start is its own,
  // so the loop finds it by a shift, without a search; a token that runs past them has none.
  std::uint64_t whole;
  std::size_t readable;
};

template <std::size_t Width>
[[gnu::always_inline]] inline TokenWindow tokenWindowAt(const char* base) {
  const auto [blanks, oneCharacter] = vectorBlankAndOneCharacterMasks<Width>(base);
  const std::uint64_t separators = blanks | oneCharacter;
  // Only the tokens that end before what can be read are whole, and no last character stands at
  // the window's last place, whose next is unknown (bit 63 stays free for the loop's end mark).
  std::size_t readable = Width;
  std::uint64_t wholeMask = ~std::uint64_t{0} >> (65 - Width);
  if (vectorHoldsNul<Width>(base)) [[unlikely]] {
    readable = lowestBitIndex(vectorNulMask<Width>(base));
    wholeMask = readable <= 1 ? 0 : ~std::uint64_t{0} >> (65 - readable);
  }
  // A token starts at a character that is no blank after a separator, and at an "=" or a line
  // feed; the character before the window ended a token, or was a blank, so bit 0 starts one
  // too. A token's last character is one that is no blank before a separator (a NUL after it
  // lies at `readable` or past it), and an "=" or a line feed.
  const std::uint64_t starts = (((separators << 1) | 1) & ~blanks) | oneCharacter;
  const std::uint64_t lasts = ((separators >> 1) & ~blanks) | oneCharacter;
  return {starts, lasts & wholeMask, readable};
}

template <std::size_t Width, typename Take>
void Reader::readTokensWhile(Take&& take) {
  // At the input's end, and with nothing buffered (the buffer holds nothing known yet).
  if (lastChar_ < 0 || stream_.cursor() == stream_.limit()) return readTokenAcross();
  // The next token begins with the character taken last, unless that is a blank.
  const char* base = stream_.cursor() - (lastChar_ == ' ' ? 0 : 1);
  Point at{stream_.cursor(), lastChar_};
  // The character that ended the last token handed over, of which `at` is made only where
  // the loop stops.
  const char* stop = nullptr;
  bool taken = false;  // a token was handed over in place
  const auto stopped = [&at, &stop, &taken] {
    if (!stop) return;
    at = {stop + 1, static_cast<unsigned char>(*stop)};
    stop = nullptr;
    taken = true;
  };
  for (;;) {
    const TokenWindow window = tokenWindowAt<Width>(base);
    const std::uint64_t whole = window.whole;
    // The last character of no whole token stands at bit 63, so a start there ends the loop as
    // a start past every whole token does.
    constexpr std::uint64_t kPastWhole = std::uint64_t{1} << 63;
    std::uint64_t pending = window.starts | kPastWhole;
    for (;; pending &= pending - 1) {
      // A start is a whole token's where a whole last stands at it or after it: the first is its.
      const std::uint64_t start = lowestBitIndex(pending);
      const std::uint64_t lasts = whole >> start;
      if (lasts == 0) break;
      if (!take(TokenInPlace{base + start, lasts})) {
        // The token found again from the masks the loop keeps anyway, so that it keeps no more
        // for each token: its last is the first whole last from its start up, and a whole last
        // below its start is a token's handed over before it.
        const std::uint64_t from = ~std::uint64_t{0} << lowestBitIndex(pending);
        lineBegun_ |= taken | (stop != nullptr) | ((whole & ~from) != 0);
        const char* const first = base + lowestBitIndex(pending);
        const char* const last = base + lowestBitIndex(whole & from);
        takeToken<Width>(first, {last + 2, static_cast<unsigned char>(last[1])});
        return;
      }
    }
    const std::uint64_t starts = pending & window.starts;
    // Every whole token was handed over: the last of them ended the window's run.
    if (whole != 0) stop = base + 1 + highestBitIndex(whole);
    if (starts == 0) {
      // Blanks to the end of the window, after the last token, unless the window holds less.
      if (window.readable < Width) break;
      stopped();
      if (at.cursor < base + Width) at = {base + Width, ' '};
      if (at.cursor == stream_.limit()) break;
      base = at.cursor - (at.lastChar == ' ' ? 0 : 1);
      continue;
    }
    // A token the window does not hold: a window from its start may, unless it began there
    // or lies past what can be read.
    const std::uint64_t start = lowestBitIndex(starts);
    if (start == 0 || start >= window.readable) break;
    base += start;
  }
  stopped();
  stream_.consume(at.cursor);
  lastChar_ = at.lastChar;
  lineBegun_ |= taken;
  readTokenAcross();
}

// Ends the translation: "BAD DRIVER in <command> command" and the message, no line end.
[[noreturn]] void abortTranslation(const Reader& reader, const Message& message,
                                   std::initializer_list<FormatArg> args = {});

}  // namespace prn
