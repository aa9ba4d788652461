// What the fonts tests look at: the driver image a description leaves, read through the real
// dispatch loop but before the completeness checks, so a description needs only the commands
// under test.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/format.h"
#include "image/driver_writer.h"
#include "platform/text_input.h"
#include "test_support.h"
#include "translate/run.h"

namespace prn::test {

inline std::string zeros(std::size_t count) {
  return std::string(count, '\0');
}

// The 77-byte header of a driver with only fonts, INIT, LOAD and assignments in it: the
// counts at 2..9, every slot and number from offset 10 to 75 zero, `initialFont` at 76.
inline std::string fontsOnlyHeader(int fontCount, int assignmentCount, int initialFont,
                                   int initCount = 0, int loadCount = 0) {
  std::string header = hexBytes("3C 08");  // magic 2108
  for (int count : {fontCount, initCount, loadCount, assignmentCount}) {
    header += static_cast<char>(count & 0xFF);
    header += static_cast<char>(count >> 8);
  }
  header += zeros(66);
  header += static_cast<char>(initialFont);
  return header;
}

// Hex dumps compare with a readable difference.
inline std::string hexOf(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
    out += (i % 16 == 15) ? '\n' : ' ';
  }
  return out;
}

}  // namespace prn::test
