// prncomp: translates a driver description into a driver file, or lists a driver file.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tools/prncomp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out;
  prn::RunRemains remains;
  int status = prn::runPrncomp(args, out, &remains);
  if (!prn::writeStandardOutput(out) && status == 0) status = 1;
  // The end of the process takes the translation's memory back whole: std::exit destroys
  // nothing of this frame, where a leak checker still finds it.
  std::exit(status);
}
