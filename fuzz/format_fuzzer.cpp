// The formatter over any input: laying out must keep what the text translates into (the same
// driver bytes or the same first error), for the whole text and for a span of its lines, must
// change nothing the second time, and the formatter must never refuse what it laid out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "format/formatter.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

void checkLayout(const std::string& text, prn::LineSpan span) {
  const std::string laidOut = prn::layOut(text, span);
  if (std::optional<std::string> difference = prn::translationDifference(text, laidOut))
    fail("laying out changes the translation", *difference + "\n" + laidOut);
  if (prn::layOut(laidOut, span) != laidOut) fail("laying out again changes the text", laidOut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  checkLayout(text, {});
  // A span drawn from the input's size, so that every part of a text is once its start.
  const std::size_t first = size % 17;
  checkLayout(text, {first, first + size % 5});
  const prn::Formatted formatted = prn::formatDescription(text);
  if (formatted.refusal) fail("the formatter refuses its own layout", *formatted.refusal);
  if (formatted.text != prn::layOut(text)) fail("the formatter's text is not the layout", text);
  return 0;
}
