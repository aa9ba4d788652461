// prncomp: translates a driver description into a driver file, or lists a driver file.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system_error.h"
#include "tools/prncomp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  prn::CharsetChoice charset = prn::charsetFromEnvironment();
  int status = prn::runPrncomp(args, charset, out, err);
  // The driver file is as the run left it; only the words about it are lost.
  if (!prn::writeStandardOutput(out, charset.chosen)) {
    err += prn::writeErrorLine("prncomp");
    status = 1;
  }
  prn::writeStandardError(err, charset.chosen);
  return status;
}
