// A whole translation of the input bytes in memory; a driver that translates is loaded back and
// listed, which must succeed, and decompiled, which must give a description that translates into
// the very same driver file. The only refusals allowed are those a translation can cause: names
// that only a NUL byte or the end of the input give, and widths carried by RECODE entries the
// planner finds no order for. The checker runs over the same bytes with its observer: it must give
// the translator's verdict, a place to every finding and to every note, and both its reports must
// be made; and read in pieces of a few bytes, as from a pipe, it must report the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/diagnostic.h"
#include "check/check.h"
#include "check/report.h"
#include "decompile/decompiler.h"
#include "image/driver_loader.h"
#include "image/listing.h"
#include "translate/run.h"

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

void checkFinding(const prn::Finding& finding, const std::string& description) {
  if (finding.line == 0) fail("a finding without a place", finding.message + "\n" + description);
  if (!finding.excerpt || finding.excerpt->caret > finding.excerpt->text.size())
    fail("a finding without its excerpt", finding.message);
}

void checkTheChecker(std::string_view description, bool translates) {
  prn::FileReport report = prn::checkDescriptionBytes("fuzz.txt", description);
  if (report.hasError == translates)
    fail("the checker's verdict is not the translator's", std::string(description));
  for (const prn::Finding& finding : report.findings) {
    checkFinding(finding, std::string(description));
    for (const prn::Finding& note : finding.notes) {
      checkFinding(note, std::string(description));
      if (note.severity != prn::Severity::Note) fail("a note that is no note", note.message);
    }
  }
  std::string text;
  prn::appendTextReport(text, report);
  if (report.findings.empty() != text.empty()) fail("a text report that lost findings", text);
  if (prn::jsonReport({report}).empty()) fail("no JSON report", text);
  prn::MemoryInput pieces(description, 1 + description.size() % 13);
  std::string piecewise;
  prn::appendTextReport(piecewise, prn::checkDescription("fuzz.txt", pieces));
  if (piecewise != text) fail("the report depends on how the input arrives", text + piecewise);
}

struct Outcome {
  std::string driver, diagnostic;  // one of the two
};

Outcome translate(std::string_view description) {
  try {
    return {prn::translateBytes(description), ""};
  } catch (const prn::Diagnostic& diagnostic) {
    return {"", diagnostic.text()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view description(reinterpret_cast<const char*>(data), size);
  const Outcome translated = translate(description);
  checkTheChecker(description, translated.diagnostic.empty());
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
