// prncheck: the translator's checks over description files, each report with its place in the
// file, the source line and a caret, and notes and warnings about the language's traps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_input.h"

namespace prn {

// Opens the description afresh at each call, null when it cannot be opened: once for the
// translation, and once more to find lines and columns when there is something to report.
using SourceOpener = std::function<std::unique_ptr<RawInput>()>;

// Checks one description called `name` in its report, appended to `out`; true when it holds
// no error (warnings alone leave it clean).
bool checkDescription(const std::string& name, const SourceOpener& open, std::string& out);

// The same over description bytes held in memory.
bool checkBytes(const std::string& name, std::string_view description, std::string& out);

}  // namespace prn
