/*
 * Splits text held in memory into tokens, forwards over a range or backwards from a point; the
 * tokens view the caller's text, which must outlive them.
 */
#include "front/lexical.h"

#include <algorithm>

namespace prn {

std::vector<TextToken> tokensOf(std::string_view text, std::size_t begin, std::size_t end) {
  end = std::min(end, text.size());
  std::vector<TextToken> tokens;
  for (std::size_t i = begin; i < end;) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    // The first character is taken untested, so an "=" or line feed still advances the loop.
    const std::size_t start = i++;
    if (!isOneCharacterToken(text[start]))
      while (i < end && !isSeparator(text[i])) ++i;
    tokens.push_back({start, i, text.substr(start, i - start)});
  }
  return tokens;
}

// With "a=b" and end 3 this gives "b", "=", "a"; an end inside a word cuts it there.
std::vector<TextToken> tokensBefore(std::string_view text, std::size_t end, std::size_t count) {
  end = std::min(end, text.size());
  std::vector<TextToken> tokens;
  while (tokens.size() < count) {
    while (end > 0 && isBlank(text[end - 1])) --end;
    if (end == 0) break;
    std::size_t start = end - 1;
    if (!isOneCharacterToken(text[start]))
      while (start > 0 && !isSeparator(text[start - 1])) --start;
    tokens.push_back({start, end, text.substr(start, end - start)});
    end = start;
  }
  return tokens;
}

}  // namespace prn
