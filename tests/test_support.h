// Helpers shared by the unit tests.
#pragma once

#include <string>
#include <string_view>

#include "front/translation.h"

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

// A description read through the dispatch loop alone, without the completeness checks, so
// that one command's effect on the image can be inspected.
class CommandRun {
 public:
  explicit CommandRun(std::string description);
  // False when a diagnostic stopped the reading; it is then in diagnostic().
  bool ok() const { return diagnostic_.empty(); }
  const std::string& diagnostic() const { return diagnostic_; }
  const DriverImage& image() const { return translation_.image; }
  Translation& translation() { return translation_; }

 private:
  std::string description_;
  MemoryInput input_;
  DosTextStream stream_;
  Translation translation_;
  std::string diagnostic_;
};

}  // namespace prn::test
