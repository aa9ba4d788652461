// The prndecomp program: a driver file written back as its description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/charset.h"

namespace prn {

// `args` are the arguments after the program name and `version` the project's version. The
// description, or the help and version texts, are appended to `out`; every message of a
// failure to `err`, each ending its line; how a terminal shows them to `charset`. Returns the
// exit status.
int runPrndecomp(const std::vector<std::string>& args, std::string_view version,
                 CharsetChoice& charset, std::string& out, std::string& err);

}  // namespace prn
