/*
 * Answers an editor's JSON-RPC messages about descriptions and keeps the documents it has open.
 * Server::handle turns one frame into JSON and gives it to a Message, whose dispatch sends
 * requests and notifications separate ways. A request returns its result or throws, and dispatch
 * makes one reply of either; a notification changes the session or the documents and is never
 * answered, though opening, changing or closing a document publishes diagnostics. The session's
 * course is held in initialized_, shutDown_ and exited_: initialize must come first, and after
 * shutdown only exit still has an effect. Whatever is sent is framed and appended to the caller's
 * `out`.
 */
#include "lsp/server.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "base/version.h"
#include "lsp/code_actions.h"
#include "lsp/completion.h"
#include "lsp/definition.h"
#include "lsp/diagnostics.h"
#include "lsp/formatting.h"
#include "lsp/hover.h"
#include "lsp/inlay_hints.h"
#include "lsp/references.h"
#include "lsp/symbols.h"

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
// For a well-formed request that cannot be carried out, such as a rename to a name no font may
// have.
constexpr int kRequestFailed = -32803;

// No message an editor sends nests half as deep; a deeper one is refused before it is parsed,
// since the JSON values' copies and comparisons recurse once a level.
constexpr std::size_t kMaxNesting = 100;
// Of a client's words quoted in an error message.
constexpr std::size_t kMaxQuotedBytes = 200;

// Thrown while a message is handled and caught in dispatch, which needs a clause of its own for
// it: it does not derive from std::exception.
struct ProtocolError {
  int code;
  std::string message;
};

// Whether the JSON text nests arrays and objects deeper than `limit`, brackets in strings
// aside; the text need not be well formed.
bool nestsDeeperThan(std::string_view body, std::size_t limit) {
  // A closing bracket with no open one leaves the depth at 0; an unsigned count would otherwise
  // wrap around to a huge depth.
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      // The character after a backslash is skipped, so that an escaped quote does not end the
      // string and let the brackets after it be counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 100, a hundred open brackets pass and the next one gives true.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// The body with each byte that begins no well-formed UTF-8 sequence replaced by U+FFFD: the
// message is read, and a text in it shows where its bytes were bad.
std::string wellFormed(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    if (const std::optional<Utf8Character> c = decodeUtf8(body.substr(i))) {
      out.append(body.substr(i, c->length));
      i += c->length;
    } else {
      appendUtf8(out, 0xFFFD);
      // One byte is skipped, not a whole sequence, so a good character right after a bad byte is
      // kept. U+FFFD takes three bytes: "a", a bad byte and "b" become five bytes, more than was
      // reserved.
      ++i;
    }
  }
  return out;
}

// A client's words as an error message quotes them: a bounded prefix.
std::string clientWords(std::string_view words) {
  // The limit counts bytes, so the cut may fall inside a character; send replaces the broken piece
  // when it writes the message.
  if (words.size() <= kMaxQuotedBytes) return std::string(words);
  return std::string(words.substr(0, kMaxQuotedBytes)) + "...";
}

// A null result stays in the reply as "result": null, which is how a request with nothing to tell
// is answered.
json response(const json& id, json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

json errorResponse(const json& id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

void send(const json& message, std::string& out) {
  // No indentation, and UTF-8 is written as it is, not escaped. The replace handler turns bad
  // bytes into U+FFFD where dump would otherwise throw; dispatch also sends from its catch
  // clauses, where nothing would catch that.
  out += frameMessage(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The params of a message, read into our own terms.

[[noreturn]] void invalidParams(std::string message) {
  throw ProtocolError{kInvalidParams, std::move(message)};
}

// The reference points into `object`, so it holds only while the message does. Params sent as an
// array are refused here like a missing member.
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

// The parser stores a whole number without a sign as unsigned, so -1 and 1.0 are refused. The
// bound is checked before narrowing: 4294967295 passes, 4294967296 does not.
std::uint32_t unsignedMember(const json& object, const char* name) {
  const json& value = member(object, name);
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu)
    invalidParams(std::string("'") + name + "' is not a position number");
  return value.get<std::uint32_t>();
}

std::string uriOf(const json& params) {
  return stringMember(member(params, "textDocument"), "uri");
}

// The offset of the document's text at the params' position.
std::size_t offsetOf(const Document& document, const json& params) {
  const json& position = member(params, "position");
  const std::optional<std::size_t> offset = document.text.offsetAt(
      {unsignedMember(position, "line"), unsignedMember(position, "character")});
  // A single place must exist in the text, or the request fails; offsetsOf, which reads a range,
  // takes the text's end instead.
  if (!offset) invalidParams("the position lies outside the document");
  return *offset;
}

Position positionMember(const json& object, const char* name) {
  const json& position = member(object, name);
  return {unsignedMember(position, "line"), unsignedMember(position, "character")};
}

// The offsets of the document's text a range of the params covers; a place past the last
// line is the text's end.
std::pair<std::size_t, std::size_t> offsetsOf(const Document& document, const json& params) {
  const json& range = member(params, "range");
  auto offset = [&](const char* name) {
    return document.text.offsetAt(positionMember(range, name))
        .value_or(document.text.text().size());
  };
  return {offset("start"), offset("end")};
}

bool before(Position a, Position b) {
  return a.line != b.line ? a.line < b.line : a.character < b.character;
}

// Whether two ranges share a place, their ends included: an editor asks for the actions of
// the cursor's place as an empty range.
bool touch(const Range& a, const Range& b) {
  // A range over characters 4 to 8 of a line touches a cursor at 8, since neither comes before the
  // other, but not one at 9.
  return !before(a.end, b.start) && !before(b.end, a.start);
}

// Our results in the protocol's terms.

int severityNumber(DiagnosticSeverity severity) {
  // The protocol numbers severities from 1, the gravest first.
  switch (severity) {
    case DiagnosticSeverity::Error:
      return 1;
    case DiagnosticSeverity::Warning:
      return 2;
    case DiagnosticSeverity::Information:
      break;
  }
  return 3;
}

int completionKindNumber(CompletionKind kind) {
  switch (kind) {
    case CompletionKind::Keyword:
      return 14;
    case CompletionKind::ControlCode:
      return 21;  // Constant
    case CompletionKind::Font:
      break;
  }
  return 18;  // Reference
}

// These numbers are of another list than the completion kinds: 18 is an array here and a reference
// there.
int symbolKindNumber(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::Block:
      return 3;  // Namespace
    case SymbolKind::Font:
      return 5;  // Class
    case SymbolKind::Assignment:
      return 19;  // Object
    case SymbolKind::Lines:
      break;
  }
  return 18;  // Array
}

// Characters count UTF-16 units, the encoding that initialize announces.
json positionJson(Position position) {
  return {{"line", position.line}, {"character", position.character}};
}

json rangeJson(const Range& range) {
  return {{"start", positionJson(range.start)}, {"end", positionJson(range.end)}};
}

json diagnosticJson(const std::string& uri, const Diagnostic& diagnostic) {
  json out = {{"range", rangeJson(diagnostic.range)},
              {"severity", severityNumber(diagnostic.severity)},
              {"source", diagnostic.source},
              {"message", diagnostic.message}};
  json related = json::array();
  // The protocol wants a document with each related place; a diagnostic's notes lie in its own
  // document, so they all get the same uri.
  for (const RelatedNote& note : diagnostic.related)
    related.push_back({{"location", {{"uri", uri}, {"range", rangeJson(note.range)}}},
                       {"message", note.message}});
  if (!related.empty()) out["relatedInformation"] = std::move(related);
  return out;
}

json hoverJson(const std::optional<Hover>& hover) {
  if (!hover) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", hover->markdown}}},
          {"range", rangeJson(hover->range)}};
}

json editsJson(const std::vector<TextEdit>& edits) {
  // It starts as an array since a default json is null: with no edits the answer must be [] and
  // not null. The other lists here start so for the same reason.
  json out = json::array();
  for (const TextEdit& edit : edits)
    out.push_back({{"range", rangeJson(edit.range)}, {"newText", edit.newText}});
  return out;
}

// The positions are passed on as the client sent them; whether they lie in the document is not
// checked here.
Range rangeOf(const json& params) {
  const json& range = member(params, "range");
  const json& start = member(range, "start");
  const json& end = member(range, "end");
  return {{unsignedMember(start, "line"), unsignedMember(start, "character")},
          {unsignedMember(end, "line"), unsignedMember(end, "character")}};
}

// No text to insert is given, so the editor inserts the label itself.
json completionJson(const std::vector<CompletionItem>& items) {
  json out = json::array();
  for (const CompletionItem& item : items)
    out.push_back({{"label", item.label},
                   {"kind", completionKindNumber(item.kind)},
                   {"detail", item.detail}});
  return out;
}

json locationJson(const std::string& uri, const std::optional<Range>& range) {
  if (!range) return nullptr;
  return {{"uri", uri}, {"range", rangeJson(*range)}};
}

json workspaceEditJson(const std::string& uri, const std::vector<TextEdit>& edits) {
  // The inner double braces make an object with the uri as its key: {"changes": {uri: [edits]}}.
  // With a single pair the uri and the edits would become the two elements of an array.
  return {{"changes", {{uri, editsJson(edits)}}}};
}

json codeActionsJson(const std::string& uri, const std::vector<QuickFix>& fixes,
                     const Range& asked) {
  json out = json::array();
  for (const QuickFix& fix : fixes) {
    json answered = json::array();
    bool here = false;
    for (const Diagnostic& diagnostic : fix.answers) {
      answered.push_back(diagnosticJson(uri, diagnostic));
      here |= touch(diagnostic.range, asked);
    }
    if (!here) continue;
    out.push_back({{"title", fix.title},
                   {"kind", "quickfix"},
                   {"diagnostics", std::move(answered)},
                   {"edit", workspaceEditJson(uri, fix.edits)}});
  }
  return out;
}

json inlayHintsJson(const std::vector<InlayHint>& hints) {
  json out = json::array();
  for (const InlayHint& hint : hints)
    out.push_back(
        {{"position", positionJson(hint.position)}, {"label", hint.label}, {"paddingLeft", true}});
  return out;
}

json symbolsJson(const std::vector<Symbol>& symbols) {
  json out = json::array();
  for (const Symbol& symbol : symbols)
    out.push_back({{"name", symbol.name},
                   {"kind", symbolKindNumber(symbol.kind)},
                   {"range", rangeJson(symbol.range)},
                   {"selectionRange", rangeJson(symbol.selectionRange)}});
  return out;
}

}  // namespace

// One message's handling: the JSON-RPC dispatch, the session's course and the documents'.
class Server::Message {
 public:
  // It keeps references to the server and the output, so it must not outlive the call that handles
  // its frame.
  Message(Server& server, std::string& out) : server_(server), out_(out) {}

  void dispatch(const json& message);

 private:
  // Gives the result alone, which dispatch wraps with the id; a failure is thrown, not returned.
  json request(const std::string& method, const json& params);
  void notification(const std::string& method, const json& params);

  // Serves both didOpen and didChange, since a change brings the whole text anew.
  void open(const std::string& uri, std::int64_t version, std::string utf8);
  void publishDiagnostics(const std::string& uri);
  const Document& documentOf(const json& params);

  Server& server_;
  std::string& out_;
};

void Server::handle(const Frame& frame, std::string& out) {
  switch (frame.kind) {
    case Frame::Kind::End:
      // The end of the input ends the session as an exit notification does, and nothing is sent.
      exited_ = true;
      return;
    case Frame::Kind::MissingLength:
      // The id is null because no message was read that could have one.
      send(errorResponse(nullptr, kParseError, "a message without a Content-Length header"), out);
      return;
    case Frame::Kind::BadLength:
      send(errorResponse(nullptr, kParseError, "a Content-Length that is no length"), out);
      return;
    case Frame::Kind::Body:
      break;
  }
  if (nestsDeeperThan(frame.body, kMaxNesting)) {
    send(errorResponse(nullptr, kInvalidRequest, "the message nests too deep"), out);
    return;
  }
  // Parsing is told not to throw and gives a discarded value on failure. The parser refuses text
  // that is not well-formed UTF-8, so one bad byte would lose the whole message; only such a body
  // is copied and repaired first.
  json message = isWellFormedUtf8(frame.body) ? json::parse(frame.body, nullptr, false)
                                              : json::parse(wellFormed(frame.body), nullptr, false);
  if (message.is_discarded()) {
    send(errorResponse(nullptr, kParseError, "the message is not JSON"), out);
    return;
  }
  Message(*this, out).dispatch(message);
}

void Server::Message::dispatch(const json& message) {
  if (!message.is_object() || !message.contains("method")) {
    // A client's answer to a request of ours (we send none) needs no reply.
    if (message.is_object() && message.contains("id") &&
        (message.contains("result") || message.contains("error")))
      return;
    send(errorResponse(message.is_object() && message.contains("id") ? message["id"] : json(),
                       kInvalidRequest, "a message needs a method"),
         out_);
    return;
  }
  const json& method = message["method"];
  // Missing params read as an empty object, so a method that needs a member reports that member as
  // missing. It is static because `params` may refer to it.
  static const json kNoParams = json::object();
  const json& params = message.contains("params") ? message["params"] : kNoParams;
  // The presence of an id decides, not its value: "id": null makes a request, which the next check
  // refuses with a null id.
  const bool isRequest = message.contains("id");
  const json id = isRequest ? message["id"] : json();
  if (!method.is_string() || (isRequest && !id.is_number_integer() && !id.is_string())) {
    send(errorResponse(isRequest && (id.is_number_integer() || id.is_string()) ? id : json(),
                       kInvalidRequest, "a request needs a method name and an id"),
         out_);
    return;
  }
  // The result is complete before send appends anything, so a failure leaves no half-written reply
  // in the output. Errors of a notification are dropped, since JSON-RPC allows no reply to one.
  try {
    if (isRequest)
      send(response(id, request(method.get<std::string>(), params)), out_);
    else
      notification(method.get<std::string>(), params);
  } catch (const ProtocolError& error) {
    if (isRequest) send(errorResponse(id, error.code, error.message), out_);
  } catch (const std::exception& error) {
    // Other exceptions, such as the JSON library's type errors, fail this one request, and the
    // server goes on with the next message.
    if (isRequest) send(errorResponse(id, kInternalError, error.what()), out_);
  }
}

json Server::Message::request(const std::string& method, const json& params) {
  if (method == "initialize") {
    // Checked before the shutdown state, so a second initialize is refused at any time.
    if (server_.initialized_)
      throw ProtocolError{kInvalidRequest, "initialize was requested before"};
    server_.initialized_ = true;
    // Each provider named here has its branch below, and the two must change together. "change": 1
    // asks for the whole text at every change, which the didChange branch relies on.
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
              {"hoverProvider", true},
              // Completion comes as a word is typed; of the characters that begin none, only
              // the "=" of a RECODE entry has a list to offer at once (the fonts). A blank
              // would ask after every word of every line, mostly for nothing.
              {"completionProvider", {{"triggerCharacters", json::array({"="})}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"documentHighlightProvider", true},
              {"renameProvider", {{"prepareProvider", true}}},
              {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}},
              {"inlayHintProvider", true},
              {"documentSymbolProvider", true},
              {"documentFormattingProvider", true},
              {"documentRangeFormattingProvider", true}}},
            {"serverInfo", {{"name", "prnls"}, {"version", PRN_VERSION}}}};
  }
  if (!server_.initialized_)
    throw ProtocolError{kServerNotInitialized, "initialize was not requested"};
  // This covers a second shutdown as well.
  if (server_.shutDown_) throw ProtocolError{kInvalidRequest, "the server is shut down"};
  if (method == "shutdown") {
    // Only the state changes: the documents stay, and the session ends with the exit notification.
    server_.shutDown_ = true;
    return nullptr;
  }
  if (method == "textDocument/hover") {
    const Document& document = documentOf(params);
    return hoverJson(hoverAt(document, offsetOf(document, params)));
  }
  if (method == "textDocument/completion") {
    const Document& document = documentOf(params);
    return completionJson(completionAt(document, offsetOf(document, params)));
  }
  if (method == "textDocument/definition") {
    const Document& document = documentOf(params);
    // A font is defined in the document that uses it, so the answer carries the uri of the
    // request.
    return locationJson(uriOf(params), definitionAt(document, offsetOf(document, params)));
  }
  if (method == "textDocument/documentSymbol") return symbolsJson(symbolsOf(documentOf(params)));
  if (method == "textDocument/codeAction") {
    const Document& document = documentOf(params);
    const json& range = member(params, "range");
    // value() returns a copy, whose life the reference extends. Without a list of kinds this is
    // null and the fixes are offered; ["refactor", "quickfix"] lets them through, while
    // ["refactor"] or an empty list gets none.
    const json& only = params.contains("context") && params["context"].is_object()
                           ? params["context"].value("only", json())
                           : json();
    // Quick fixes are all we offer: asked for other kinds only, there is none.
    if (only.is_array() &&
        std::none_of(only.begin(), only.end(), [](const json& kind) { return kind == "quickfix"; }))
      return json::array();
    return codeActionsJson(uriOf(params), quickFixesOf(document),
                           {positionMember(range, "start"), positionMember(range, "end")});
  }
  if (method == "textDocument/inlayHint") {
    const Document& document = documentOf(params);
    const auto [begin, end] = offsetsOf(document, params);
    return inlayHintsJson(inlayHintsIn(document, begin, end));
  }
  if (method == "textDocument/references") {
    const Document& document = documentOf(params);
    // The definition is included unless the client says otherwise. For a font defined once and
    // used twice that gives three places, and two when includeDeclaration is false.
    const bool declaration = params.contains("context") && params["context"].is_object()
                                 ? params["context"].value("includeDeclaration", true)
                                 : true;
    json out = json::array();
    for (const FontWord& word : fontWordsAt(document, offsetOf(document, params)))
      if (declaration || !word.definition) out.push_back(locationJson(uriOf(params), word.range));
    return out;
  }
  if (method == "textDocument/documentHighlight") {
    const Document& document = documentOf(params);
    json out = json::array();
    // The protocol's 3 marks a write and 2 a read, so the definition stands out from the
    // references.
    for (const FontWord& word : fontWordsAt(document, offsetOf(document, params)))
      out.push_back({{"range", rangeJson(word.range)}, {"kind", word.definition ? 3 : 2}});
    return out;
  }
  if (method == "textDocument/prepareRename") {
    const Document& document = documentOf(params);
    const std::optional<Range> range = renamableAt(document, offsetOf(document, params));
    // Null tells the editor that nothing here can be renamed, before it asks the user for a name;
    // the rename request itself answers such a place with an error.
    if (!range) return nullptr;
    return rangeJson(*range);
  }
  if (method == "textDocument/rename") {
    const Document& document = documentOf(params);
    const std::size_t offset = offsetOf(document, params);
    auto renamed = renameFont(document, offset, stringMember(params, "newName"));
    // The variant holds either the edits or the reason for refusing, which goes to the client as
    // the error's message.
    if (std::string* why = std::get_if<std::string>(&renamed))
      throw ProtocolError{kRequestFailed, *why};
    return workspaceEditJson(uriOf(params), std::get<std::vector<TextEdit>>(renamed));
  }
  // Formatting options in the params, such as a tab size, are not read.
  if (method == "textDocument/formatting") return editsJson(formattingEdits(documentOf(params)));
  if (method == "textDocument/rangeFormatting")
    return editsJson(formattingEdits(documentOf(params), rangeOf(params)));
  throw ProtocolError{kMethodNotFound, "no such method: " + clientWords(method)};
}

void Server::Message::notification(const std::string& method, const json& params) {
  // Handled before the session's state is checked, so that exit works before initialize and after
  // shutdown.
  if (method == "exit") {
    server_.exited_ = true;
    return;
  }
  if (!server_.initialized_ || server_.shutDown_) return;
  if (method == "textDocument/didOpen") {
    const json& document = member(params, "textDocument");
    // A version that is no integer counts as 0, but a missing one is an error that leaves the
    // document unopened.
    const json& version = member(document, "version");
    open(stringMember(document, "uri"),
         version.is_number_integer() ? version.get<std::int64_t>() : 0,
         stringMember(document, "text"));
  } else if (method == "textDocument/didChange") {
    const json& document = member(params, "textDocument");
    const std::string uri = stringMember(document, "uri");
    const json& changes = member(params, "contentChanges");
    auto known = server_.documents_.find(uri);
    // A change to a document that is not open is dropped, as there is no way to report it.
    if (known == server_.documents_.end() || !changes.is_array() || changes.empty()) return;
    // Whole-text changes only: that is what the server asks for, so the last one is the text.
    const json* last = nullptr;
    for (const json& change : changes)
      if (change.is_object() && change.contains("text") && change["text"].is_string())
        last = &change["text"];
    // With no usable text among the changes the old text is kept and only the version may move on.
    // It is copied because open erases the entry that `known` points to; `known` must not be used
    // after that call.
    std::string text = last ? last->get<std::string>() : known->second.utf8;
    const json& version = document.value("version", json());
    open(uri, version.is_number_integer() ? version.get<std::int64_t>() : known->second.version,
         std::move(text));
  } else if (method == "textDocument/didClose") {
    const std::string uri = uriOf(params);
    // The editor keeps the diagnostics it was last sent, so an empty list clears them. Closing a
    // document that is not open sends nothing.
    if (server_.documents_.erase(uri))
      send({{"jsonrpc", "2.0"},
            {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", uri}, {"diagnostics", json::array()}}}},
           out_);
  }
}

void Server::Message::open(const std::string& uri, std::int64_t version, std::string utf8) {
  // The text it held is let go first: the new one is built in the memory the old one had.
  server_.documents_.erase(uri);
  // `uri` must not refer to the erased entry's own key, since it is used again here; the callers
  // pass strings of their own.
  server_.documents_.emplace(uri, openDocument(uri, version, std::move(utf8)));
  publishDiagnostics(uri);
}

// The document must be open already, or at() throws; open calls this right after storing it.
void Server::Message::publishDiagnostics(const std::string& uri) {
  const Document& document = server_.documents_.at(uri);
  json diagnostics = json::array();
  for (const Diagnostic& diagnostic : diagnosticsOf(document))
    diagnostics.push_back(diagnosticJson(uri, diagnostic));
  // Sent even when the list is empty, since that removes the diagnostics of the text before. The
  // version tells the editor which text they belong to.
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"version", document.version}, {"diagnostics", diagnostics}}}},
       out_);
}

// The reference holds until the document is opened anew, changed or closed; requests do none of
// these, so they may keep it to their end.
const Document& Server::Message::documentOf(const json& params) {
  const std::string uri = uriOf(params);
  auto found = server_.documents_.find(uri);
  if (found == server_.documents_.end()) invalidParams("no open document " + clientWords(uri));
  return found->second;
}

}  // namespace prn::lsp
