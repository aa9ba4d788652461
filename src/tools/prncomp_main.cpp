// prncomp: translates a driver description into a driver file, or lists a driver file.
#include <string>
#include <vector>

#include "platform/console.h"
#include "tools/prncomp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out;
  int status = prn::runPrncomp(args, out);
  if (!prn::writeStandardOutput(out) && status == 0) status = 1;
  return status;
}
