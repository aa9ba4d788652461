// The letters a SCAN or PASS line may still give.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace prn {

// Giving a letter strikes it (it becomes a blank); a list of blanks has been given in full.
class LetterList {
 public:
  explicit LetterList(std::string_view letters) : letters_(letters) {}

  // Strikes `letter`; false when it is not (or no longer) in the list.
  bool strike(char letter) {
    std::size_t at = letters_.find(letter);
    if (letter == kStruck || at == std::string::npos) return false;
    letters_[at] = kStruck;
    return true;
  }

  // The first letter still given among the first `prefix` characters, or 0 when none is.
  char firstLeft(std::size_t prefix = std::string::npos) const {
    std::string_view head = std::string_view(letters_).substr(0, prefix);
    std::size_t at = head.find_first_not_of(kStruck);
    return at == std::string_view::npos ? '\0' : head[at];
  }

  std::string_view letters() const { return letters_; }

 private:
  static constexpr char kStruck = ' ';
  std::string letters_;
};

}  // namespace prn
