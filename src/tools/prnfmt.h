// The prnfmt program: lays descriptions out in the canonical way, on standard output or in
// place, or says which ones are not laid out so.
#pragma once

#include <string>
#include <vector>

#include "tools/charset.h"

namespace prn {

// `args` are the arguments after the program name; the formatted text (or, with --check, the
// names of the files that would change) goes to `out`, complaints to `err`, and how a
// terminal shows them to `charset`. Returns the exit status: 0 when done (with --check, when
// no file would change), 1 when with --check one would, 2 for a wrong command line, a file
// that cannot be read or written, or a text that formatting would translate otherwise.
int runPrnfmt(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
              std::string& err);

}  // namespace prn
