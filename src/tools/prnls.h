// The prnls program's command line: the server itself takes no arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace prn {

// `args` are the arguments after the program name. With --help or --version among them, the
// answer to the first on `out` and the exit status 0; otherwise nothing, and the server runs. Other
// arguments are passed over, as they always were: editors add their own, such as --stdio.
std::optional<int> prnlsCommandLine(const std::vector<std::string>& args, std::string& out,
                                    std::string& err);

}  // namespace prn
