// The prncomp program: the banner, the choice of mode, and the files of a run.
#pragma once

#include <string>
#include <vector>

namespace prn {

// `args` are the arguments after the program name; everything it prints is appended to
// `out`. Returns the exit status.
int runPrncomp(const std::vector<std::string>& args, std::string& out);

}  // namespace prn
