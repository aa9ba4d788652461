#include "front/reader.h"

#include <algorithm>
#include <cstring>

#include "front/lexical.h"
#include "front/observer.h"

namespace prn {

void Reader::startAtLineEnd() {
  lastChar_ = ' ';
  token_[0] = '\n';
  tokenLength_ = 1;
}

void Reader::markInputEnd() {
  inputEnded_ = true;
  // A failed read is no end of the description: half a file must never translate.
  if (stream_.failed())
    abortTranslation(*this, {Fault::UnreadableInput, ": Cannot read printer driver '%s'"},
                     {sourceName_});
}

// The length of the token's text, which ends at its first NUL.
std::size_t Reader::textLength(std::size_t length) const {
  const void* nul = std::memchr(token_, 0, length);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - token_) : length;
}

// lastChar_ is a blank: reads on to the first other character.
void Reader::skipBlanks() {
  while (stream_.fill()) {
    const char* p = stream_.cursor();
    const char* end = stream_.limit();
    while (p != end && *p == ' ') ++p;
    if (p != end) {
      lastChar_ = static_cast<unsigned char>(*p);
      stream_.consume(p + 1);
      return;
    }
    stream_.consume(end);
  }
  lastChar_ = DosTextStream::kEnd;
  markInputEnd();
}

// The rest of a word whose first `length` characters are in token_: keeps up to kMaxWord
// characters, drops the others, and stops at the separator, which becomes lastChar_.
std::size_t Reader::readWordRest(std::size_t length) {
  while (stream_.fill()) {
    const char* p = stream_.cursor();
    const char* end = stream_.limit();
    for (; p != end && length < kMaxWord; ++p) {
      if (isSeparator(*p)) break;
      token_[length++] = *p;
    }
    while (p != end && !isSeparator(*p)) ++p;
    if (p != end) {
      lastChar_ = static_cast<unsigned char>(*p);
      stream_.consume(p + 1);
      return length;
    }
    stream_.consume(end);
  }
  lastChar_ = DosTextStream::kEnd;
  markInputEnd();
  return length;
}

// The token put together character by character, from whatever the stream holds.
void Reader::readTokenAcross() {
  std::size_t length = 0;
  if (!inputEnded_) {
    const char* p = stream_.cursor();
    const char* end = stream_.limit();
    if (lastChar_ == ' ') {
      while (p != end && *p == ' ') ++p;
      if (p != end) {
        lastChar_ = static_cast<unsigned char>(*p++);
      } else {
        stream_.consume(end);
        skipBlanks();
        p = stream_.cursor();
        end = stream_.limit();
      }
    }
    if (!inputEnded_) {
      tokenOffset_ = stream_.offsetAt(p) - 1;
      token_[length++] = static_cast<char>(lastChar_);
      // Counted before the rest of the token is read, which may refill the buffer or tell the
      // observer of a cut word: whoever looks then sees the token's line.
      countLine(lastChar_ == '\n', false);
      // A line feed and an "=" are tokens of one character; anything else starts a word.
      if (lastChar_ == '\n' || lastChar_ == '=') {
        stream_.consume(p);
        lastChar_ = nextChar();
      } else {
        // Copy what fits, then pass over the rest of the run; a NUL cuts the text short.
        const char* copyEnd =
            p + std::min<std::size_t>(static_cast<std::size_t>(end - p), kMaxWord - length);
        // A NUL, a cut word and a word that runs past the buffer are rare: finishWord sees to them.
        bool rare = lastChar_ == 0;
        for (; p != copyEnd && !isSeparator(*p); ++p) {
          rare |= *p == '\0';
          token_[length++] = *p;
        }
        if (p != end && !isSeparator(*p)) [[unlikely]] {
          rare = true;  // cut at the token's room
          do ++p;
          while (p != end && !isSeparator(*p));
        }
        if (p != end) {
          lastChar_ = static_cast<unsigned char>(*p);
          stream_.consume(p + 1);
        } else {
          stream_.consume(end);
          length = readWordRest(length);
          rare = true;
        }
        if (rare) length = finishWord(length);
      }
    } else {
      tokenOffset_ = stream_.offset();  // the blanks ran to the end of the input
      countLine(false, true);
    }
  } else {
    tokenOffset_ = stream_.offset();
    countLine(false, true);
  }
  tokenLength_ = length;
}

// Skips what is left of the current line without making tokens of it, up to the point where
// the token loop would stop: the line feed (lastChar_ becomes it), a NUL that begins a word
// (lastChar_ becomes it) or the end of the input.
void Reader::skipToLineEnd() {
  // A NUL begins a word only right after a blank or an "=" (lastChar_ is one of the two).
  char previous = static_cast<char>(lastChar_);
  while (stream_.fill()) {
    const char* p = stream_.cursor();
    const char* end = stream_.limit();
    const char* lineEnd =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = lineEnd ? lineEnd : end;
    for (const char* nul = p; (nul = static_cast<const char*>(
                                   std::memchr(nul, 0, static_cast<std::size_t>(stop - nul))));
         ++nul) {
      char before = nul == p ? previous : nul[-1];
      if (before == ' ' || before == '=') {
        lastChar_ = 0;
        stream_.consume(nul + 1);
        return;
      }
    }
    if (lineEnd) {
      lastChar_ = '\n';
      stream_.consume(lineEnd + 1);
      return;
    }
    previous = end[-1];
    stream_.consume(end);
  }
  lastChar_ = DosTextStream::kEnd;
  markInputEnd();
}

// The rare ends of a word, out of line so that the token loop stays lean: a word that filled
// the token may have been cut, and the text of one that holds a NUL ends there.
[[gnu::noinline]] std::size_t Reader::finishWord(std::size_t length) {
  if (length == kMaxWord && observer) reportCutWord();
  return textLength(length);
}

// A word that filled the token: it was cut if its separator (or the input's end) lies further.
void Reader::reportCutWord() {
  std::uint64_t end = inputEnded_ ? stream_.offset() : stream_.offset() - 1;
  if (end - tokenOffset_ > kMaxWord) observer->onWordCut(*this, end - tokenOffset_);
}

void Reader::skipLine() {
  // The token loop would read words until the line's end or an empty token; only where that
  // stops matters, so the words in between are passed over without being made.
  if (!atLineOrInputEnd() && !inputEnded_ && (lastChar_ == ' ' || lastChar_ == '=')) {
    skipToLineEnd();
    readToken();  // the line feed, or the word that begins with NUL
  }
  while (!atLineOrInputEnd()) readToken();
  readToken();
}

void Reader::appendToToken(char c) {
  if (tokenLength_ <= kMaxWord) token_[tokenLength_++] = c;
}

void Reader::truncateToken(std::size_t length) {
  if (length < tokenLength_) tokenLength_ = length;
}

void abortTranslation(const Reader& reader, const Message& message,
                      std::initializer_list<FormatArg> args) {
  throwInCommand(reader.commandName, message, args);
}

}  // namespace prn
