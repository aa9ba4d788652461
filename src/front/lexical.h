// The lexical rule of the description language, stated once: which characters end a word, and
// the tokens of text already in memory. The reader and every tool that reads a description
// without translating it (the checker's notes, the editor's outline, the decompiler) split
// words by these functions.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace prn {

// The blank separates words and is dropped; an "=" and a line feed end a word and are tokens
// of their own. Every other byte, a tab and every control character too, belongs to a word.
inline constexpr char kBlank = ' ';
inline constexpr char kOneCharacterTokens[] = {'=', '\n'};

constexpr bool isBlank(char c) {
  return c == kBlank;
}
constexpr bool isOneCharacterToken(char c) {
  return c == kOneCharacterTokens[0] || c == kOneCharacterTokens[1];
}
constexpr bool isSeparator(char c) {
  return isBlank(c) || isOneCharacterToken(c);
}

// A token of a text held in memory: where it stands and what it says.
struct TextToken {
  std::size_t begin = 0, end = 0;
  std::string_view text;
};

// The tokens of text[begin, end) as the reader splits them (no word is cut here, and a NUL is
// one of the word's characters: the text is taken as it stands).
std::vector<TextToken> tokensOf(std::string_view text, std::size_t begin = 0,
                                std::size_t end = std::string_view::npos);

// The tokens that end at or before `end`, read backwards: the nearest first, at most `count`.
// A token that reaches the text's start is included; whether it is whole is the caller's to know.
std::vector<TextToken> tokensBefore(std::string_view text, std::size_t end, std::size_t count);

}  // namespace prn
