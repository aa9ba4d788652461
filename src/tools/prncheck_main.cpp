// prncheck: checks driver descriptions and reports the first error of each with its place.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system_error.h"
#include "tools/prncheck.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  prn::CharsetChoice charset = prn::charsetFromEnvironment();
  int status = prn::runPrncheck(args, charset, out, err);
  if (!prn::writeStandardOutput(out, prn::outputCharset(charset))) {
    err += prn::writeErrorLine("prncheck");
    if (status == 0) status = 1;
  }
  prn::writeStandardError(err, charset.chosen);
  return status;
}
