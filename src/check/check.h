// prncheck: the translator's checks over a description, read once as a stream; each finding
// with its place in the text, the notes that explain an error caused by one of the language's
// traps, and warnings about what the translator accepts silently.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check/finding.h"
#include "platform/text_input.h"

namespace prn {

// At most this many warnings a file, and one line for those left out.
inline constexpr std::size_t kMaxWarningsShown = 100;

// At most this many errors a file by default, and one line for those left out.
inline constexpr std::size_t kMaxErrorsShown = 20;

struct CheckOptions {
  bool warnings = true;  // false: no warnings are looked for or reported
  std::size_t maxWarnings = kMaxWarningsShown;
  std::size_t maxErrors = kMaxErrorsShown;  // 0: no limit
};

// Checks the description that `input` holds, called `name` in the findings. The text is read
// once, in memory that does not grow with it. After an error the check reads on at the next
// line that begins with a command word, so that each error is reported as it would be alone.
FileReport checkDescription(const std::string& name, RawInput& input,
                            const CheckOptions& options = {});

// The report of a description that could not be opened: the translator's message, and the
// system's reason as a note when the file is there but cannot be read.
FileReport unopenedDescription(const std::string& name, const OpenFailure& failure);

// The same check over description bytes held in memory.
FileReport checkDescriptionBytes(const std::string& name, std::string_view description,
                                 const CheckOptions& options = {});

// The text report of those bytes appended to `out`; true when they hold no error.
bool checkBytes(const std::string& name, std::string_view description, std::string& out);

}  // namespace prn
