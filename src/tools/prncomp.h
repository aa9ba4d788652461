// The prncomp program: the banner, the choice of mode, and the files of a run.
#pragma once

#include <string>
#include <vector>

#include "tools/charset.h"

namespace prn {

// `args` are the arguments after the program name; everything it prints is appended to
// `out`, but for a complaint about PRN_CHARSET on `err`, and how a terminal shows them to
// `charset`. Returns the exit status.
int runPrncomp(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
               std::string& err);

}  // namespace prn
