// The prndecomp program: a driver file written back as its description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace prn {

// `args` are the arguments after the program name and `version` the project's version. The
// description, or the help and version texts, are appended to `out`; every message of a
// failure to `err`, each ending its line. Returns the exit status.
int runPrndecomp(const std::vector<std::string>& args, std::string_view version, std::string& out,
                 std::string& err);

}  // namespace prn
