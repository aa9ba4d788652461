// prndecomp: writes a driver file back as a driver description.
#include <string>
#include <vector>

#include "platform/console.h"
#include "tools/prndecomp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  prn::CharsetChoice charset = prn::charsetFromEnvironment();
  int status = prn::runPrndecomp(args, PRN_VERSION, charset, out, err);
  if (!prn::writeStandardOutput(out, charset.chosen) && status == 0) {
    err += "prndecomp: cannot write standard output\n";
    status = 1;
  }
  prn::writeStandardError(err, charset.chosen);
  return status;
}
