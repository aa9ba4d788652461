// Formatting a description with its one guarantee: the laid-out text translates into the very
// driver bytes the text as given does, or stops at the same first error (its command and its
// words). Where it would not, nothing is changed and the reason is said.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/layout.h"

namespace prn {

struct Formatted {
  std::string text;                    // laid out, or as given when refused
  std::optional<std::string> refusal;  // why the text was left as it stands
};

// `text` laid out (the lines of `lines` only) and held to the guarantee on the whole text.
Formatted formatDescription(std::string_view text, LineSpan lines = {});

// `candidate` when it translates as `text` does, else `text` with the reason.
Formatted heldToGuarantee(std::string_view text, std::string candidate);

// Nothing when `before` and `after` translate alike (the same driver bytes, or the same first
// error); otherwise how they differ, in a few words.
std::optional<std::string> translationDifference(std::string_view before, std::string_view after);

}  // namespace prn
