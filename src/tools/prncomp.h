// The prncomp program: the banner, the choice of mode, and the files of a run.
#pragma once

#include <string>
#include <vector>

#include "image/driver_image.h"
#include "tools/charset.h"

namespace prn {

// What a translation leaves behind when its caller takes it: the driver image (thousands of
// blocks), which the end of the process takes back at once, faster than freeing them one by
// one, and the driver file's bytes when asked for (they are otherwise never held whole).
struct RunRemains {
  bool keepDriver = false;
  DriverImage image;
  std::string driver;
};

// `args` are the arguments after the program name; everything it prints is appended to
// `out`, but for a complaint about PRN_CHARSET on `err`, and how a terminal shows them to
// `charset`. Returns the exit status. With `remains`, a translation moves what it built there.
int runPrncomp(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
               std::string& err, RunRemains* remains = nullptr);

}  // namespace prn
