// The system's own words for a failed call, as the standard tools print them.
#pragma once

#include <string>
#include <string_view>

namespace prn {

// The system's words for the error number `error` (an errno value, or the error of a Windows
// call), the same bytes whatever the locale; on Windows the errors users meet are given the
// words a POSIX host prints for them, so that both builds report alike.
std::string systemErrorText(unsigned long error);

// Why the last call into the system failed; to be asked right after the call that failed.
std::string lastSystemError();

// The line a program prints on standard error when its standard output cannot be written:
// "PROGRAM: write error: REASON".
inline std::string writeErrorLine(std::string_view program) {
  return std::string(program) + ": write error: " + lastSystemError() + "\n";
}

}  // namespace prn
