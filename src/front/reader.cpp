#include "front/reader.h"

namespace prn {

void Reader::startAtLineEnd() {
  lastChar_ = ' ';
  token_[0] = '\n';
  tokenLength_ = 1;
}

void Reader::markInputEnd() {
  inputEnded_ = true;
  // A failed read is no end of the description: half a file must never translate.
  if (stream_.failed()) abortTranslation(*this, ": Cannot read printer driver '%s'", {sourceName_});
}

void Reader::readToken() {
  std::size_t length = 0;
  if (!inputEnded_) {
    while (lastChar_ == ' ') lastChar_ = nextChar();
    tokenOffset_ = stream_.offset() - 1;
    while (!inputEnded_) {
      if (length < kMaxToken) token_[length++] = static_cast<char>(lastChar_);
      lastChar_ = nextChar();
      if (lastChar_ == '\n' || lastChar_ == '=' || lastChar_ == ' ') break;
      if (token_[0] == '\n' || token_[0] == '=') break;
    }
  }
  const void* nul = std::memchr(token_, 0, length);
  tokenLength_ = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - token_) : length;
}

void Reader::skipLine() {
  while (!atLineOrInputEnd()) readToken();
  readToken();
}

void Reader::appendToToken(char c) {
  if (tokenLength_ <= kMaxToken) token_[tokenLength_++] = c;
}

void Reader::truncateToken(std::size_t length) {
  if (length < tokenLength_) tokenLength_ = length;
}

void abortTranslation(const Reader& reader, std::string_view format,
                      std::initializer_list<FormatArg> args) {
  throwBadDriver(reader.commandName, format, args);
}

}  // namespace prn
