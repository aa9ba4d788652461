// Helpers shared by the unit tests.
#pragma once

#include <string>
#include <string_view>

namespace prn::test {

// Bytes from hex text: "3C 08 # magic" gives the two bytes 3C 08; "#" starts a comment.
std::string hexBytes(std::string_view hex);

// The outcome of a whole in-memory translation: the driver bytes, or the diagnostic.
struct TranslationResult {
  bool ok = false;
  std::string bytes;       // the driver file when ok
  std::string diagnostic;  // the printed diagnostic otherwise
};
TranslationResult translate(std::string_view description);

}  // namespace prn::test
