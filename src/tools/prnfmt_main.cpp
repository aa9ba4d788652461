// prnfmt: lays driver descriptions out in the one canonical way, never changing their driver.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system_error.h"
#include "tools/prnfmt.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  prn::CharsetChoice charset = prn::charsetFromEnvironment();
  int status = prn::runPrnfmt(args, charset, out, err);
  if (!prn::writeStandardOutput(out, charset.chosen)) {
    err += prn::writeErrorLine("prnfmt");
    if (status == 0) status = 2;
  }
  prn::writeStandardError(err, charset.chosen);
  return status;
}
