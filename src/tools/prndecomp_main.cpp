// prndecomp: writes a driver file back as a driver description.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system_error.h"
#include "tools/prndecomp.h"

int main(int argc, char** argv) {
  // With argc 0 there is no program name to skip, and the range is empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  prn::CharsetChoice charset = prn::charsetFromEnvironment();
  int status = prn::runPrndecomp(args, PRN_VERSION, charset, out, err);
  if (!prn::writeStandardOutput(out, charset.chosen)) {
    err += prn::writeErrorLine("prndecomp");
    // Lost output turns a success into 1; a status the run has already set, such as 2 for a wrong
    // command line, is kept.
    if (status == 0) status = 1;
  }
  prn::writeStandardError(err, charset.chosen);
  return status;
}
