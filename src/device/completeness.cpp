#include "device/completeness.h"

#include <iterator>
#include <string_view>

namespace prn {
namespace {

struct CompletenessCheck {
  bool (*missing)(const DriverImage&);
  Message message;
};

// In this order; the first that fails stops the translation. "No any" is worded so on
// purpose: users' scripts match these texts.
constexpr CompletenessCheck kCompletenessChecks[] = {
    {[](const DriverImage& d) { return d.fontCount() == 0; },
     {Fault::Incomplete, ": No any font definition"}},
    {[](const DriverImage& d) { return d.header.initialFont == kNoInitialFont; },
     {Fault::Incomplete, ": No INITIAL font"}},
    {[](const DriverImage& d) { return d.header.passCount == 0; },
     {Fault::Incomplete, ": No PASS definition"}},
    {[](const DriverImage& d) { return d.header.graphicsDensity == 0; },
     {Fault::Incomplete, ": GRAPHICS DENSITY undefined"}},
    {[](const DriverImage& d) { return d.header.scanCount() != 0 && !d.header.graphicsOn; },
     {Fault::Incomplete, ": No GRAPHICS ON escape sequence"}},
    {[](const DriverImage& d) { return d.header.scanCount() != 0 && d.header.graphicsMax == 0; },
     {Fault::Incomplete, ": No GRAPHICS MAX"}},
    {[](const DriverImage& d) { return !d.verticalDefined; },
     {Fault::Incomplete, ": No VERTICAL definition"}},
    {[](const DriverImage& d) { return d.assignmentCount() == 0; },
     {Fault::Incomplete, ": No any ASSIGNMENT"}},
};

static_assert(std::size(kCompletenessChecks) == kCompletenessCheckCount);

}  // namespace

std::string_view completenessMessage(std::size_t index) {
  return index < kCompletenessCheckCount ? kCompletenessChecks[index].message.format
                                         : std::string_view();
}

// Names the last command of the description, which is not the one that is missing.
void checkCompleteness(Translation& t) {
  for (const CompletenessCheck& check : kCompletenessChecks)
    if (check.missing(t.image)) abortTranslation(t.reader, check.message);
}

}  // namespace prn
