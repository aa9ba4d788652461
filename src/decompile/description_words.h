// Which names the reader of a description gives back exactly as they are written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/format.h"
#include "base/limits.h"
#include "front/lexical.h"

namespace prn {

// The characters a word may hold: no separator, nothing the DOS text reading drops or stops
// at, and no NUL, which ends a word's text.
constexpr bool isWordCharacter(char c) {
  return !isSeparator(c) && c != '\r' && c != '\x1A' && c != '\0';
}

// The tokens that stand for themselves after a keyword: a word, the equals token "=" and the
// end-of-line token "\n" (the keyword then ends its line).
constexpr bool isLineEndName(std::string_view name) {
  return name == "\n";
}

// Why `name` cannot be read back as one token, or nothing when it can. An empty name is
// reported too; only the end of the input or a NUL byte gives one.
inline std::optional<std::string> nameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name == "=" || isLineEndName(name)) return std::nullopt;
  if (name.size() > kMaxWord)
    return formatMessage("is longer than %d characters", {static_cast<int>(kMaxWord)});
  for (char c : name) {
    if (isWordCharacter(c)) continue;
    switch (c) {
      case ' ':
        return "holds a blank, which ends a word";
      case '=':
        return "holds an '=', which ends a word";
      case '\n':
        return "holds a line end";
      case '\r':
        return "holds a carriage return, which the reader drops";
      case '\x1A':
        return "holds a Ctrl-Z, which ends a description";
      default:
        return "holds a NUL, which ends a word";
    }
  }
  return std::nullopt;
}

}  // namespace prn
