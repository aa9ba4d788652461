#include "test_support.h"

#include <cctype>

#include "front/message.h"
#include "front/run.h"

namespace prn::test {

std::string hexBytes(std::string_view hex) {
  std::string out;
  int pending = -1;
  bool comment = false;
  for (char c : hex) {
    if (c == '\n') comment = false;
    if (c == '#') comment = true;
    if (comment || !std::isxdigit(static_cast<unsigned char>(c))) continue;
    int digit =
        std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
    if (pending < 0) {
      pending = digit;
    } else {
      out += static_cast<char>(pending * 16 + digit);
      pending = -1;
    }
  }
  return out;
}

TranslationResult translate(std::string_view description) {
  TranslationResult result;
  try {
    result.bytes = translateBytes(description);
    result.ok = true;
  } catch (const Diagnostic& diagnostic) {
    result.diagnostic = diagnostic.text();
  }
  return result;
}

CommandRun::CommandRun(std::string description)
    : description_(std::move(description)),
      input_(description_),
      stream_(input_),
      translation_(stream_, "d.txt") {
  initDriverImage(translation_.image);
  try {
    readCommands(translation_);
  } catch (const Diagnostic& diagnostic) {
    diagnostic_ = diagnostic.text();
  }
}

}  // namespace prn::test
