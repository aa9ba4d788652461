// The system's own words for a failed call, as the standard tools print them.
#pragma once

#include <string>
#include <string_view>

namespace prn {

// Why the last call into the system failed (errno, or the last error of a Windows call), in
// English whatever the locale; to be asked right after the call that failed.
std::string lastSystemError();

// The line a program prints on standard error when its standard output cannot be written:
// "PROGRAM: write error: REASON".
inline std::string writeErrorLine(std::string_view program) {
  return std::string(program) + ": write error: " + lastSystemError() + "\n";
}

}  // namespace prn
