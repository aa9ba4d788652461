// What the page asks of the translator, in memory: description and driver bytes in and out as
// Uint8Array, reports and maps as JSON. Text is shown by the page, converted with the one code
// page 866 table through toUnicode and fromUnicode.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/cp866.h"
#include "base/diagnostic.h"
#include "check/check.h"
#include "check/report.h"
#include "decompile/decompiler.h"
#include "image/driver_loader.h"
#include "image/listing.h"
#include "lsp/code_actions.h"
#include "lsp/completion.h"
#include "lsp/diagnostics.h"
#include "lsp/document.h"
#include "lsp/formatting.h"
#include "lsp/hover.h"
#include "platform/text_input.h"
#include "web/driver_map.h"

namespace prn::web {
namespace {

using emscripten::val;
using Json = nlohmann::ordered_json;

// The name findings and headings give the page's text.
constexpr std::string_view kDescriptionName = "description.txt";

val bytesOf(std::string_view bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(),
                                          reinterpret_cast<const unsigned char*>(bytes.data())));
}

// An outcome: `key` holds the bytes, or null, and `error` the refusal in UTF-8, or null.
val outcome(const char* key, const std::string* bytes, const std::string* error) {
  val result = val::object();
  result.set(key, bytes ? bytesOf(*bytes) : val::null());
  result.set("error", error ? val(cp866ToUtf8(*error)) : val::null());
  return result;
}

// prncheck's JSON report of the description bytes.
std::string check(const std::string& description) {
  // As prncheck reads a file: one stream over the bytes.
  MemoryInput input(description);
  return jsonReport({checkDescription(std::string(kDescriptionName), input)});
}

Json partsJson(const std::vector<MappedPart>& parts) {
  Json list = Json::array();
  for (const MappedPart& part : parts)
    list.push_back({{"offset", part.offset},
                    {"size", part.size},
                    {"what", cp866ToUtf8(part.what)},
                    {"line", part.line}});
  return list;
}

std::string mapJson(const DriverMap& map) {
  return Json{{"elements", partsJson(map.elements)}, {"fields", partsJson(map.fields)}}.dump();
}

val translate(const std::string& description) {
  std::string driver;
  try {
    const DriverMap map = translateAndMap(description, driver);
    val result = outcome("driver", &driver, nullptr);
    result.set("layout", mapJson(map));
    return result;
  } catch (const Diagnostic& diagnostic) {
    return outcome("driver", nullptr, &diagnostic.text());
  }
}

// A driver file loaded, or the loader's refusal in `error`.
bool load(const std::string& driver, DriverImage& image, std::string& error) {
  try {
    loadDriverBytes(image, driver);
    return true;
  } catch (const Diagnostic& diagnostic) {
    error = diagnostic.text();
    return false;
  }
}

val list(const std::string& driver) {
  DriverImage image;
  std::string listing, error;
  if (!load(driver, image, error)) return outcome("text", nullptr, &error);
  try {
    showDriver(image, listing);
  } catch (const Diagnostic& diagnostic) {
    // The lines before the refusal are shown with it.
    return outcome("text", &listing, &diagnostic.text());
  }
  return outcome("text", &listing, nullptr);
}

val decompile(const std::string& driver, const std::string& fileLabel) {
  DriverImage image;
  std::string error;
  if (!load(driver, image, error)) return outcome("text", nullptr, &error);
  try {
    const std::string description = decompileDriver(image, fileLabel);
    checkWrittenForm(image, driver, fileLabel);
    return outcome("text", &description, nullptr);
  } catch (const Diagnostic& diagnostic) {
    return outcome("text", nullptr, &diagnostic.text());
  }
}

// The map of an opened driver, as the writer would lay out what it loads; `same` tells
// whether those are the file's own bytes.
val mapOpened(const std::string& driver) {
  DriverImage image;
  std::string error;
  if (!load(driver, image, error)) return outcome("layout", nullptr, &error);
  try {
    const DriverMap map = mapDriver(image, {});
    val result = val::object();
    result.set("layout", mapJson(map));
    result.set("same", map.bytes == driver);
    result.set("error", val::null());
    return result;
  } catch (const Diagnostic& diagnostic) {
    return outcome("layout", nullptr, &diagnostic.text());
  }
}

Json optionalText(const std::optional<std::string>& text) {
  return text ? Json(cp866ToUtf8(*text)) : Json(nullptr);
}

Json fontJson(const FontRecord& font) {
  Json record = {{"name", cp866ToUtf8(font.name)},
                 {"fileName", optionalText(font.fileName)},
                 {"first", font.first},
                 {"last", font.last},
                 {"width", font.width},
                 {"spaceWidth", font.spaceWidth},
                 {"widths", font.widths ? Json(*font.widths) : Json(nullptr)},
                 {"recode", nullptr}};
  if (font.recode) record["recode"] = {{"font", font.recode->font}, {"code", font.recode->code}};
  return record;
}

// Each font's characters and widths, and the raster: SCAN's parameters, scans and passes.
val fonts(const std::string& driver) {
  DriverImage image;
  std::string error;
  if (!load(driver, image, error)) return outcome("json", nullptr, &error);
  Json fontList = Json::array();
  for (const FontRecord& font : image.fontTable) fontList.push_back(fontJson(font));
  Json scan = Json::object();
  for (std::size_t i = 0; i < kScanParamWords.size(); ++i)
    scan[std::string(kScanParamWords[i])] = image.header.scanParams[i];
  Json scans = Json::array(), passes = Json::array();
  for (const ScanRecord& record : image.scanTable)
    scans.push_back(
        {{"row", record.row}, {"col", record.col}, {"start", record.start}, {"end", record.end}});
  for (const PassRecord& record : image.passTable)
    passes.push_back({{"vert", record.vert},
                      {"scan", record.scan},
                      {"quality", record.quality},
                      {"when", record.when},
                      {"addScan", record.addScan}});
  const std::string json = Json{
      {"fonts", fontList},
      {"initialFont", image.header.initialFont},
      {"scan", scan},
      {"passCount", image.header.passCount},
      {"qualityLevels", image.header.qualityLevels},
      {"scans", scans},
      {"passes", passes}}.dump();
  val result = val::object();
  result.set("json", json);
  result.set("error", val::null());
  return result;
}

// The editor's text as the language server holds it: the last one asked about is kept, since a
// hover usually asks about the text just checked.
const lsp::Document& documentOf(const std::string& utf8) {
  static std::optional<lsp::Document> last;
  if (!last || last->utf8 != utf8) {
    last.reset();
    last = lsp::openDocument("file:///description.txt", 0, utf8);
  }
  return *last;
}

Json placeJson(const lsp::Position& position) {
  return {{"line", position.line}, {"character", position.character}};
}

Json rangeJson(const lsp::Range& range) {
  return {{"start", placeJson(range.start)}, {"end", placeJson(range.end)}};
}

std::string_view severityName(lsp::DiagnosticSeverity severity) {
  switch (severity) {
    case lsp::DiagnosticSeverity::Error:
      return "error";
    case lsp::DiagnosticSeverity::Warning:
      return "warning";
    case lsp::DiagnosticSeverity::Information:
      break;
  }
  return "info";
}

// The language server's diagnostics of the UTF-8 text: the characters code page 866 cannot
// hold, and prncheck's findings with their notes, at the editor's places (lines from 0,
// characters in UTF-16 units).
std::string diagnostics(const std::string& utf8) {
  Json list = Json::array();
  for (const lsp::Diagnostic& diagnostic : lsp::diagnosticsOf(documentOf(utf8))) {
    Json related = Json::array();
    for (const lsp::RelatedNote& note : diagnostic.related)
      related.push_back({{"range", rangeJson(note.range)}, {"message", note.message}});
    list.push_back({{"range", rangeJson(diagnostic.range)},
                    {"severity", severityName(diagnostic.severity)},
                    {"source", diagnostic.source},
                    {"message", diagnostic.message},
                    {"related", std::move(related)}});
  }
  return list.dump();
}

// The language server's hover at an editor's place (line and UTF-16 character from 0) of the
// UTF-8 text, as JSON; "null" where there is nothing to say.
std::string hover(const std::string& utf8, unsigned line, unsigned character) {
  const lsp::Document& document = documentOf(utf8);
  const std::optional<std::size_t> offset = document.text.offsetAt({line, character});
  if (!offset) return "null";
  const std::optional<lsp::Hover> found = lsp::hoverAt(document, *offset);
  if (!found) return "null";
  return Json{{"markdown", found->markdown}, {"range", rangeJson(found->range)}}.dump();
}

std::string_view kindName(lsp::CompletionKind kind) {
  switch (kind) {
    case lsp::CompletionKind::Keyword:
      return "keyword";
    case lsp::CompletionKind::ControlCode:
      return "controlCode";
    case lsp::CompletionKind::Font:
      break;
  }
  return "font";
}

// The language server's completions at an editor's place of the UTF-8 text, as JSON.
std::string complete(const std::string& utf8, unsigned line, unsigned character) {
  const lsp::Document& document = documentOf(utf8);
  const std::optional<std::size_t> offset = document.text.offsetAt({line, character});
  Json items = Json::array();
  if (offset)
    for (const lsp::CompletionItem& item : lsp::completionAt(document, *offset))
      items.push_back(
          {{"label", item.label}, {"kind", kindName(item.kind)}, {"detail", item.detail}});
  return items.dump();
}

Json editsJson(const std::vector<lsp::TextEdit>& edits) {
  Json list = Json::array();
  for (const lsp::TextEdit& edit : edits)
    list.push_back({{"range", rangeJson(edit.range)}, {"newText", edit.newText}});
  return list;
}

// The language server's quick fixes of the UTF-8 text, as JSON: each with its title, its edits
// at the editor's places, and the diagnostics it answers by their range and message, as
// `diagnostics` gives them, for the page to tie each fix to its diagnostics.
std::string quickFixes(const std::string& utf8) {
  Json list = Json::array();
  for (const lsp::QuickFix& fix : lsp::quickFixesOf(documentOf(utf8))) {
    Json answers = Json::array();
    for (const lsp::Diagnostic& answered : fix.answers)
      answers.push_back({{"range", rangeJson(answered.range)}, {"message", answered.message}});
    list.push_back(
        {{"title", fix.title}, {"edits", editsJson(fix.edits)}, {"answers", std::move(answers)}});
  }
  return list.dump();
}

// The edits that lay the UTF-8 text out, as JSON; none where it is laid out already or the
// formatter refuses it.
std::string formatEdits(const std::string& utf8) {
  return editsJson(lsp::formattingEdits(documentOf(utf8))).dump();
}

std::string toUnicode(const std::string& bytes) {
  return cp866ToUtf8(bytes);
}

val fromUnicode(const std::string& utf8) {
  return bytesOf(utf8ToCp866(utf8).bytes);
}

}  // namespace
}  // namespace prn::web

EMSCRIPTEN_BINDINGS(prnweb) {
  using namespace prn::web;
  emscripten::function("check", &check);
  emscripten::function("translate", &translate);
  emscripten::function("list", &list);
  emscripten::function("decompile", &decompile);
  emscripten::function("mapOpened", &mapOpened);
  emscripten::function("fonts", &fonts);
  emscripten::function("diagnostics", &diagnostics);
  emscripten::function("hover", &hover);
  emscripten::function("complete", &complete);
  emscripten::function("quickFixes", &quickFixes);
  emscripten::function("format", &formatEdits);
  emscripten::function("toUnicode", &toUnicode);
  emscripten::function("fromUnicode", &fromUnicode);
}
