#include "device/completeness.h"

#include <iterator>
#include <string_view>

namespace prn {
namespace {

using enum DriverPart;

struct CompletenessCheck {
  DriverPart part;
  bool (*missing)(const DriverImage&);
  Message message;
  // The part whose block this one is of: this one is missing on its own only when that is not.
  DriverPart within;
};

// In this order; the first that fails stops the translation (the checker reports each). "No
// any" is worded so on purpose: users' scripts match these texts.
constexpr CompletenessCheck kCompletenessChecks[] = {
    {Fonts,
     [](const DriverImage& d) { return d.fontCount() == 0; },
     {Fault::Incomplete, ": No any font definition"},
     Fonts},
    {InitialFont,
     [](const DriverImage& d) { return d.header.initialFont == kNoInitialFont; },
     {Fault::Incomplete, ": No INITIAL font"},
     InitialFont},
    {Passes,
     [](const DriverImage& d) { return d.header.passCount == 0; },
     {Fault::Incomplete, ": No PASS definition"},
     Passes},
    {GraphicsDensity,
     [](const DriverImage& d) { return d.header.graphicsDensity == 0; },
     {Fault::Incomplete, ": GRAPHICS DENSITY undefined"},
     GraphicsDensity},
    {GraphicsOn,
     [](const DriverImage& d) { return d.header.scanCount() != 0 && !d.header.graphicsOn; },
     {Fault::Incomplete, ": No GRAPHICS ON escape sequence"},
     GraphicsDensity},
    {GraphicsMax,
     [](const DriverImage& d) { return d.header.scanCount() != 0 && d.header.graphicsMax == 0; },
     {Fault::Incomplete, ": No GRAPHICS MAX"},
     GraphicsDensity},
    {Vertical,
     [](const DriverImage& d) { return !d.verticalDefined; },
     {Fault::Incomplete, ": No VERTICAL definition"},
     Vertical},
    {Assignments,
     [](const DriverImage& d) { return d.assignmentCount() == 0; },
     {Fault::Incomplete, ": No any ASSIGNMENT"},
     Assignments},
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

std::vector<Message> missingParts(const DriverImage& image, DriverParts given) {
  DriverParts missing;
  std::vector<Message> messages;
  for (const CompletenessCheck& check : kCompletenessChecks) {
    const auto part = static_cast<std::size_t>(check.part);
    if (given[part] || !check.missing(image)) continue;
    missing[part] = true;
    if (check.within == check.part || !missing[static_cast<std::size_t>(check.within)])
      messages.push_back(check.message);
  }
  return messages;
}

}  // namespace prn
