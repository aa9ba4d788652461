// The prncheck program: the translator's checks over description files, from the command line.
#pragma once

#include <string>
#include <vector>

#include "tools/charset.h"

namespace prn {

// `args` are the arguments after the program name; reports go to `out`, complaints about the
// command line to `err`, and how a terminal shows them to `charset`. Returns the exit status:
// 0 when no file holds an error, 1 when one does, 2 for a wrong command line.
int runPrncheck(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
                std::string& err);

}  // namespace prn
