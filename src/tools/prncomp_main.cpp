// prncomp: translates a driver description into a driver file, or lists a driver file.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system_error.h"
#include "tools/prncomp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  prn::CharsetChoice charset = prn::charsetFromEnvironment();
  prn::RunRemains remains;
  int status = prn::runPrncomp(args, charset, out, err, &remains);
  // The driver file is as the run left it; only the words about it are lost.
  if (!prn::writeStandardOutput(out, charset.chosen)) {
    err += prn::writeErrorLine("prncomp");
    status = 1;
  }
  prn::writeStandardError(err, charset.chosen);
  // The end of the process takes the translation's memory back whole: std::exit destroys
  // nothing of this frame, where a leak checker still finds it.
  std::exit(status);
}
