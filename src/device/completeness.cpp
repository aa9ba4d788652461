#include "device/completeness.h"

#include <string_view>

namespace prn {
namespace {

struct CompletenessCheck {
  bool (*missing)(const DriverImage&);
  std::string_view message;
};

// In this order; the first that fails stops the translation.
constexpr CompletenessCheck completenessChecks[] = {
    {[](const DriverImage& d) { return d.fontCount() == 0; }, ": No any font definition"},
    {[](const DriverImage& d) { return d.header.initialFont == NO_INITIAL_FONT; },
     ": No INITIAL font"},
    {[](const DriverImage& d) { return d.header.passCount == 0; }, ": No PASS definition"},
    {[](const DriverImage& d) { return d.header.graphicsDensity == 0; },
     ": GRAPHICS DENSITY undefined"},
    {[](const DriverImage& d) { return d.header.scanCount() != 0 && !d.header.graphicsOn; },
     ": No GRAPHICS ON escape sequence"},
    {[](const DriverImage& d) { return d.header.scanCount() != 0 && d.header.graphicsMax == 0; },
     ": No GRAPHICS MAX"},
    {[](const DriverImage& d) { return !d.verticalDefined; }, ": No VERTICAL definition"},
    {[](const DriverImage& d) { return d.assignmentCount() == 0; }, ": No any ASSIGNMENT"},
};

}  // namespace

// Names the last command of the description, which is not the one that is missing.
void checkCompleteness(Translation& t) {
  for (const CompletenessCheck& check : completenessChecks)
    if (check.missing(t.image)) abortTranslation(t.reader, check.message);
}

}  // namespace prn
