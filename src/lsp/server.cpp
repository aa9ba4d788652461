#include "lsp/server.h"

#include <algorithm>

#include "base/cp866.h"
#include "base/format.h"
#include "base/mnemonics.h"
#include "check/check.h"
#include "check/report.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/run.h"
#include "image/driver_format.h"
#include "lsp/language_help.h"

#ifndef PRN_VERSION
#error "PRN_VERSION must be defined by the build"
#endif

namespace prn::lsp {
namespace {

using nlohmann::json;

// The error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

struct ProtocolError {
  int code;
  std::string message;
};

// The protocol's kinds, as numbers.
constexpr int kSeverityError = 1, kSeverityWarning = 2, kSeverityInformation = 3;
constexpr int kCompletionKeyword = 14, kCompletionConstant = 21, kCompletionReference = 18;
constexpr int kSymbolNamespace = 3, kSymbolClass = 5, kSymbolObject = 19, kSymbolArray = 18;

std::string utf8(std::string_view cp866) {
  return cp866ToUtf8(cp866);
}

json positionJson(Position position) {
  return {{"line", position.line}, {"character", position.character}};
}

json rangeJson(Position start, Position end) {
  return {{"start", positionJson(start)}, {"end", positionJson(end)}};
}

json response(const json& id, json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

json errorResponse(const json& id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

void send(const json& message, std::string& out) {
  out += frameMessage(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

[[noreturn]] void invalidParams(std::string message) {
  throw ProtocolError{kInvalidParams, std::move(message)};
}

const json& member(const json& object, const char* name) {
  if (!object.is_object() || !object.contains(name))
    invalidParams(std::string("missing '") + name + "'");
  return object.at(name);
}

std::string stringMember(const json& object, const char* name) {
  const json& value = member(object, name);
  if (!value.is_string()) invalidParams(std::string("'") + name + "' is not a string");
  return value.get<std::string>();
}

std::uint32_t unsignedMember(const json& object, const char* name) {
  const json& value = member(object, name);
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu)
    invalidParams(std::string("'") + name + "' is not a position number");
  return value.get<std::uint32_t>();
}

int severityOf(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return kSeverityError;
    case Severity::Warning:
      return kSeverityWarning;
    case Severity::Note:
      break;
  }
  return kSeverityInformation;
}

std::string markdownWord(std::string_view word) {
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "`" + std::string.
  std::string out(1, '`');
  out += utf8(word);
  out += '`';
  return out;
}

// The width of the field a number goes to: the 16-bit numbers of the header, or a byte.
int numberBits(const Word& word) {
  const HeaderField* field = findHeaderField(word.block, word.keyword);
  return field && std::holds_alternative<WordMember>(field->member) ? 16 : 8;
}

}  // namespace

void Server::handle(const Frame& frame, std::string& out) {
  switch (frame.kind) {
    case Frame::Kind::End:
      exited_ = true;
      return;
    case Frame::Kind::MissingLength:
      send(errorResponse(nullptr, kParseError, "a message without a Content-Length header"), out);
      return;
    case Frame::Kind::BadLength:
      send(errorResponse(nullptr, kParseError, "a Content-Length that is no length"), out);
      return;
    case Frame::Kind::Body:
      break;
  }
  json message = json::parse(frame.body, nullptr, false);
  if (message.is_discarded()) {
    send(errorResponse(nullptr, kParseError, "the message is not JSON"), out);
    return;
  }
  dispatch(message, out);
}

void Server::dispatch(const json& message, std::string& out) {
  if (!message.is_object() || !message.contains("method")) {
    // A client's answer to a request of ours (we send none) needs no reply.
    if (message.is_object() && message.contains("id") &&
        (message.contains("result") || message.contains("error")))
      return;
    send(errorResponse(message.is_object() && message.contains("id") ? message["id"] : json(),
                       kInvalidRequest, "a message needs a method"),
         out);
    return;
  }
  const json& method = message["method"];
  const json params = message.value("params", json::object());
  const bool isRequest = message.contains("id");
  const json id = isRequest ? message["id"] : json();
  if (!method.is_string() || (isRequest && !id.is_number_integer() && !id.is_string())) {
    send(errorResponse(isRequest && (id.is_number_integer() || id.is_string()) ? id : json(),
                       kInvalidRequest, "a request needs a method name and an id"),
         out);
    return;
  }
  try {
    if (isRequest)
      send(response(id, request(method.get<std::string>(), params)), out);
    else
      notification(method.get<std::string>(), params, out);
  } catch (const ProtocolError& error) {
    if (isRequest) send(errorResponse(id, error.code, error.message), out);
  } catch (const std::exception& error) {
    if (isRequest) send(errorResponse(id, kInternalError, error.what()), out);
  }
}

json Server::request(const std::string& method, const json& params) {
  if (method == "initialize") {
    if (initialized_) throw ProtocolError{kInvalidRequest, "initialize was requested before"};
    initialized_ = true;
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", json::array({" "})}}},
              {"definitionProvider", true},
              {"documentSymbolProvider", true}}},
            {"serverInfo", {{"name", "prnls"}, {"version", PRN_VERSION}}}};
  }
  if (!initialized_) throw ProtocolError{kServerNotInitialized, "initialize was not requested"};
  if (shutDown_) throw ProtocolError{kInvalidRequest, "the server is shut down"};
  if (method == "shutdown") {
    shutDown_ = true;
    return nullptr;
  }
  if (method == "textDocument/hover") return hover(params);
  if (method == "textDocument/completion") return completion(params);
  if (method == "textDocument/definition") return definition(params);
  if (method == "textDocument/documentSymbol") return documentSymbols(params);
  throw ProtocolError{kMethodNotFound, "no such method: " + method};
}

void Server::notification(const std::string& method, const json& params, std::string& out) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_ || shutDown_) return;
  if (method == "textDocument/didOpen") {
    const json& document = member(params, "textDocument");
    const json& version = member(document, "version");
    open(stringMember(document, "uri"),
         version.is_number_integer() ? version.get<std::int64_t>() : 0,
         stringMember(document, "text"), out);
  } else if (method == "textDocument/didChange") {
    const json& document = member(params, "textDocument");
    const std::string uri = stringMember(document, "uri");
    const json& changes = member(params, "contentChanges");
    auto known = documents_.find(uri);
    if (known == documents_.end() || !changes.is_array() || changes.empty()) return;
    std::string text = known->second.utf8;
    for (const json& change : changes) {
      // Whole-text changes only: that is what the server asks for.
      if (change.is_object() && change.contains("text") && change["text"].is_string())
        text = change["text"].get<std::string>();
    }
    const json& version = document.value("version", json());
    open(uri, version.is_number_integer() ? version.get<std::int64_t>() : known->second.version,
         std::move(text), out);
  } else if (method == "textDocument/didClose") {
    const std::string uri = stringMember(member(params, "textDocument"), "uri");
    if (documents_.erase(uri))
      send({{"jsonrpc", "2.0"},
            {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", uri}, {"diagnostics", json::array()}}}},
           out);
  }
}

void Server::open(const std::string& uri, std::int64_t version, std::string utf8Text,
                  std::string& out) {
  DocumentText text(utf8Text);
  Outline outline = outlineOf(text.text(), [&] {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.lineCount(); ++i) starts.push_back(text.lineStart(i));
    return starts;
  }());
  documents_.insert_or_assign(
      uri, Document{version, std::move(utf8Text), std::move(text), std::move(outline)});
  publishDiagnostics(uri, out);
}

void Server::publishDiagnostics(const std::string& uri, std::string& out) {
  const Document& document = documents_.at(uri);
  const DocumentText& text = document.text;
  json diagnostics = json::array();
  for (const Unmappable& character : text.unmappable()) {
    diagnostics.push_back(
        {{"range", rangeJson(character.range.start, character.range.end)},
         {"severity", kSeverityError},
         {"source", "prnls"},
         {"message",
          "this character has no form in code page 866, the character set of descriptions"}});
  }
  auto rangeOf = [&](const Finding& finding) {
    if (finding.line == 0) {
      const Position end = text.positionOf(text.text().size());
      return rangeJson(end, end);
    }
    const std::size_t start = text.offsetOf(finding.line, finding.column);
    const std::size_t end = finding.endColumn ? text.offsetOf(finding.line, *finding.endColumn)
                                              : std::min(start + 1, text.lineEnd(finding.line - 1));
    return rangeJson(text.positionOf(start), text.positionOf(std::max(start, end)));
  };
  // The checker's findings on the text as a file would hold it, as prncheck reports them.
  const FileReport report = checkDescriptionBytes(uri, text.description());
  for (const Finding& finding : report.findings) {
    json diagnostic = {{"range", rangeOf(finding)},
                       {"severity", severityOf(finding.severity)},
                       {"source", "prncheck"},
                       {"message", utf8(findingMessage(finding))}};
    json related = json::array();
    for (const Finding& note : finding.notes)
      related.push_back({{"location", {{"uri", uri}, {"range", rangeOf(note)}}},
                         {"message", utf8(findingMessage(note))}});
    if (!related.empty()) diagnostic["relatedInformation"] = std::move(related);
    diagnostics.push_back(std::move(diagnostic));
  }
  if (report.warningsLeftOut > 0) {
    const Position end = text.positionOf(text.text().size());
    diagnostics.push_back(
        {{"range", rangeJson(end, end)},
         {"severity", kSeverityInformation},
         {"source", "prncheck"},
         {"message",
          formatMessage("%s more warnings not shown",
                        {decimalText(static_cast<long long>(report.warningsLeftOut))})}});
  }
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"version", document.version}, {"diagnostics", diagnostics}}}},
       out);
}

Server::Document& Server::documentOf(const json& params) {
  const std::string uri = stringMember(member(params, "textDocument"), "uri");
  auto found = documents_.find(uri);
  if (found == documents_.end()) invalidParams("no open document " + uri);
  return found->second;
}

std::size_t Server::offsetOf(const Document& document, const json& params) {
  const json& position = member(params, "position");
  const std::optional<std::size_t> offset = document.text.offsetAt(
      {unsignedMember(position, "line"), unsignedMember(position, "character")});
  if (!offset) invalidParams("the position lies outside the document");
  return *offset;
}

json Server::hover(const json& params) {
  const Document& document = documentOf(params);
  const std::size_t offset = offsetOf(document, params);
  const Word* word = document.outline.wordAt(offset);
  if (!word) return nullptr;
  const std::string_view text =
      std::string_view(document.text.text()).substr(word->begin, word->end - word->begin);
  std::string help;
  switch (word->role) {
    case WordRole::Command:
      help = commandHelp(text);
      break;
    case WordRole::Keyword:
      help = keywordHelp(word->block, text);
      break;
    case WordRole::SequenceWord:
      help = markdownWord(text) + ": " + sequenceWordHelp(text);
      break;
    case WordRole::TableCode:
      help = markdownWord(text) + ": " + tableCodeHelp(text);
      break;
    case WordRole::TableValue:
    case WordRole::Number:
      help = markdownWord(text) + ": " + numberHelp(text, numberBits(*word));
      break;
    case WordRole::FontReference:
    case WordRole::FontDefinition:
      if (const Section* font = document.outline.fontNamed(text)) {
        const std::size_t line = document.text.lineIndexOf(font->begin);
        const std::size_t from = document.text.lineStart(line);
        const std::string definition =
            document.text.text().substr(from, document.text.lineEnd(line) - from);
        help = formatMessage(
            "font defined on line %d: `%s`",
            {static_cast<int>(document.text.positionOf(font->begin).line + 1), utf8(definition)});
      } else {
        help = formatMessage("no font named %s is defined", {markdownWord(text)});
      }
      break;
    case WordRole::Unknown:
      help = markdownWord(text) + " is no command word: the translation stops here";
      break;
    default:
      return nullptr;
  }
  if (help.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", help}}},
          {"range",
           rangeJson(document.text.positionOf(word->begin), document.text.positionOf(word->end))}};
}

json Server::completion(const json& params) {
  const Document& document = documentOf(params);
  const std::size_t offset = offsetOf(document, params);
  const DocumentText& text = document.text;
  const std::size_t line = text.lineIndexOf(offset);
  const std::string_view before =
      std::string_view(text.text()).substr(text.lineStart(line), offset - text.lineStart(line));
  // The words before the one being typed, which ends where the offset is.
  std::vector<std::string_view> words = wordsOf(before);
  if (!words.empty() && words.back() != "=" && !before.ends_with(' ')) words.pop_back();
  json items = json::array();
  auto add = [&](std::string_view label, int kind, std::string detail) {
    items.push_back({{"label", utf8(label)}, {"kind", kind}, {"detail", std::move(detail)}});
  };
  auto addFonts = [&] {
    for (const Section* font : document.outline.fontsBefore(offset))
      add(font->name, kCompletionReference, "font");
  };
  const LineStart& start = document.outline.lineStarts[line];
  if (words.empty()) {
    if (start.block == "FONT") {
      for (std::string_view keyword : fontKeywords())
        add(keyword, kCompletionKeyword, keywordHelp("FONT", keyword));
    } else if (start.block == "ASSIGNMENT") {
      for (char slot = '0'; slot < '8'; ++slot) {
        const std::string keyword = std::string("F") + slot;
        add(keyword, kCompletionKeyword, keywordHelp("ASSIGNMENT", keyword));
      }
    } else if (!start.block.empty()) {
      for (const HeaderField& field : kHeaderFields)
        if (field.block == start.block)
          add(field.keyword, kCompletionKeyword, keywordHelp(field.block, field.keyword));
    }
    for (const CommandEntry& command : commandTable())
      add(command.word, kCompletionKeyword, commandHelp(command.word));
    return items;
  }
  const std::string_view first = words.front();
  const bool sequenceLine =
      first == "INIT" ||
      ((start.block == "FONT" && (first == "ON" || first == "OFF")) ||
       (!start.block.empty() && start.block != "FONT" && findHeaderField(start.block, first) &&
        findHeaderField(start.block, first)->sequence()));
  if (sequenceLine) {
    for (int code = 0; code < kMnemonicCount; ++code) {
      add(mnemonicWord(code), kCompletionConstant, formatMessage("the control code %d", {code}));
    }
    return items;
  }
  const bool fontExpected =
      (words.size() == 1 && first == "INITIAL") ||
      (words.size() == 1 && start.block == "ASSIGNMENT" && isSlotKeyword(first)) ||
      ((start.inTable || first == "RECODE") && words.back() == "=");
  if (fontExpected) addFonts();
  return items;
}

json Server::definition(const json& params) {
  const Document& document = documentOf(params);
  const std::size_t offset = offsetOf(document, params);
  const Word* word = document.outline.wordAt(offset);
  if (!word || (word->role != WordRole::FontReference && word->role != WordRole::FontDefinition))
    return nullptr;
  const std::string_view name =
      std::string_view(document.text.text()).substr(word->begin, word->end - word->begin);
  const Section* font = document.outline.fontNamed(name);
  if (!font) return nullptr;
  return {{"uri", stringMember(member(params, "textDocument"), "uri")},
          {"range", rangeJson(document.text.positionOf(font->nameBegin),
                              document.text.positionOf(font->nameEnd))}};
}

json Server::documentSymbols(const json& params) {
  const Document& document = documentOf(params);
  json symbols = json::array();
  for (const Section& section : document.outline.sections) {
    int kind = kSymbolNamespace;
    if (section.command == "FONT")
      kind = kSymbolClass;
    else if (section.command == "ASSIGNMENT")
      kind = kSymbolObject;
    else if (section.command == "SCAN" || section.command == "PASS")
      kind = kSymbolArray;
    else if (section.command == "INIT" || section.command == "LOAD" || section.command == "INITIAL")
      continue;
    const std::string name =
        section.name.empty() ? section.command : section.command + " " + section.name;
    symbols.push_back({{"name", utf8(name)},
                       {"kind", kind},
                       {"range", rangeJson(document.text.positionOf(section.begin),
                                           document.text.positionOf(section.end))},
                       {"selectionRange", rangeJson(document.text.positionOf(section.nameBegin),
                                                    document.text.positionOf(section.nameEnd))}});
  }
  return symbols;
}

}  // namespace prn::lsp
