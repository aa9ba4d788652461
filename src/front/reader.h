// The source reader: turns the description into tokens, and reports its errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/diagnostic.h"
#include "base/limits.h"
#include "platform/text_input.h"

namespace prn {

class TranslationObserver;

// Token kinds: a word (1 to 79 characters without blank, "=" or line feed), the equals token
// "=", the end-of-line token "\n", and the empty token at the end of the input. A token's text
// ends at its first NUL, so a word that begins with NUL reads as the empty token.
class Reader {
 public:
  Reader(DosTextStream& stream, std::string sourceName)
      : stream_(stream), sourceName_(std::move(sourceName)) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void readToken();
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

  DosTextStream& stream_;
  std::string sourceName_;
  char token_[kMaxWord + 2] = {};
  std::size_t tokenLength_ = 0;
  int lastChar_ = ' ';
  bool inputEnded_ = false;
  std::uint64_t tokenOffset_ = 0;
};

// Ends the translation: "BAD DRIVER in <command> command" and the message, no line end.
[[noreturn]] void abortTranslation(const Reader& reader, const Message& message,
                                   std::initializer_list<FormatArg> args = {});

}  // namespace prn
