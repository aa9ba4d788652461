#include "front/storage.h"

#include <new>
#include <string_view>

#include <gtest/gtest.h>

#include "device/raster.h"
#include "front/global_commands.h"
#include "test_support.h"

namespace prn {
namespace {

// Storage refused, as a failing allocation would: each command stops with its own words, the
// pass table's spelling slip included, and nothing else escapes.
TEST(Storage, AFailedAllocationStopsWithTheCommandsMessage) {
  struct Case {
    std::string_view command;
    const Message& message;
    std::string_view diagnostic;
  };
  for (const Case& c : {
           Case{"LOAD", kNoMemoryForLoad, "BAD DRIVER in LOAD command: No memory for load"},
           Case{"SCAN", kNoMemoryForScans, "BAD DRIVER in SCAN command: No memory for scans"},
           Case{"PASS", kNoMemoryForPasses, "BAD DRIVER in PASS command: No memry for pass"},
       }) {
    test::ReaderOver over("");
    over.reader.commandName = c.command;
    try {
      takeStorage(over.reader, c.message, {}, []() -> int { throw std::bad_alloc(); });
      ADD_FAILURE() << "no stop for " << c.command;
    } catch (const Diagnostic& diagnostic) {
      EXPECT_EQ(diagnostic.text(), c.diagnostic);
    }
  }
}

}  // namespace
}  // namespace prn
