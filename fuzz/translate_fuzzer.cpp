// A whole translation of the input bytes in memory, by both forms of the reader's line scan,
// which must agree; a driver that translates is loaded back and listed, which must succeed,
// and decompiled, which must give a description that translates into the very same driver
// file. The only refusals allowed are those a
// translation can cause: names that only a NUL byte or the end of the input give, and widths
// carried by RECODE entries the planner finds no order for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/diagnostic.h"
#include "decompile/decompiler.h"
#include "front/run.h"
#include "image/driver_loader.h"
#include "image/listing.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

bool refusalATranslationCanCause(prn::UnwritableKind kind) {
  return kind == prn::UnwritableKind::EmptyName || kind == prn::UnwritableKind::RecodeWidths;
}

void checkRoundTrip(const prn::DriverImage& image, const std::string& driver) {
  std::string description;
  try {
    description = prn::decompileDriver(image, "fuzz.drv");
    prn::checkWrittenForm(image, driver, "fuzz.drv");
  } catch (const prn::UnwritableDriver& refusal) {
    if (refusalATranslationCanCause(refusal.kind())) return;
    fail("a translated driver was refused", refusal.text());
  }
  std::string again;
  try {
    again = prn::translateBytes(description);
  } catch (const prn::Diagnostic& diagnostic) {
    fail("the decompiled description does not translate", diagnostic.text() + "\n" + description);
  }
  if (again != driver)
    fail("the decompiled description translates into another driver", description);
}

struct Outcome {
  std::string driver, diagnostic;  // one of the two
  bool operator==(const Outcome&) const = default;
};

Outcome translate(std::string_view description, prn::ScanForm form) {
  try {
    return {prn::translateBytes(description, form), ""};
  } catch (const prn::Diagnostic& diagnostic) {
    return {"", diagnostic.text()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view description(reinterpret_cast<const char*>(data), size);
  const Outcome translated = translate(description, prn::ScanForm::Vector);
  if (translated != translate(description, prn::ScanForm::Portable))
    fail("the two forms of the line scan translate differently", translated.diagnostic);
  if (!translated.diagnostic.empty()) return 0;
  const std::string& driver = translated.driver;
  prn::DriverImage image;
  std::string listing;
  try {
    prn::loadDriverBytes(image, driver);
    prn::showDriver(image, listing);
  } catch (const prn::Diagnostic&) {
    std::abort();  // a driver the translator wrote must load and list
  }
  checkRoundTrip(image, driver);
  return 0;
}
