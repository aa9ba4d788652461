#include "lsp/server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

#include "lsp/code_actions.h"
#include "lsp/language_help.h"
#include "translate/commands.h"

namespace prn::lsp {
namespace {

using nlohmann::json;

// A client's side of a session: each message sent, and the messages that came back.
class Session {
 public:
  std::vector<json> send(const json& message) { return sendBytes(message.dump()); }
  std::vector<json> sendBytes(const std::string& body) {
    return sendFrame({Frame::Kind::Body, body});
  }
  std::vector<json> sendFrame(const Frame& frame) {
    std::string out;
    server_.handle(frame, out);
    std::vector<json> messages;
    while (!out.empty()) {
      const std::size_t headerEnd = out.find("\r\n\r\n");
      const std::size_t length = std::stoul(out.substr(16, headerEnd - 16));
      messages.push_back(json::parse(out.substr(headerEnd + 4, length)));
      out.erase(0, headerEnd + 4 + length);
    }
    return messages;
  }
  // The answer to a request.
  json call(const std::string& method, json params) {
    std::vector<json> replies =
        send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
    EXPECT_EQ(replies.size(), 1u) << method;
    return replies.empty() ? json() : replies.back();
  }
  std::vector<json> notify(const std::string& method, json params) {
    return send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }

  json initialize() { return call("initialize", json::object()); }
  // The diagnostics published for the text opened.
  json open(const std::string& text) {
    std::vector<json> published =
        notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", kUri}, {"languageId", "prndesc"}, {"version", 1}, {"text", text}}}});
    EXPECT_EQ(published.size(), 1u);
    return published.empty() ? json() : published[0]["params"];
  }
  json at(const std::string& method, int line, int character) {
    return call(method, {{"textDocument", {{"uri", kUri}}},
                         {"position", {{"line", line}, {"character", character}}}});
  }

  static constexpr const char* kUri = "file:///d.prd";
  Server& server() { return server_; }

 private:
  Server server_;
  int id_ = 0;
};

constexpr const char* kDescription =
    "FONT roman\n"
    "   WIDTH 12\n"
    "INITIAL roman\n"
    "INIT ESC 300\n"
    "PASS N=1 Q=1\n"
    "   P1 V=8 S=0\n"
    "GRAPHICS\n"
    "   DENSITY 60\n"
    "VERTICAL\n"
    "   MOVEMENT LF\n"
    "   VMI 6\n"
    "   MAX 66\n"
    "\n"
    "   ENDPAGE FF\n"
    "ASSIGNMENT s\n";

TEST(LanguageServer, DiagnosticsAreThoseOfTheCheckerAtTheirPlaces) {
  Session session;
  EXPECT_EQ(session.initialize()["result"]["capabilities"]["textDocumentSync"]["change"], 1);
  json published = session.open(kDescription);
  EXPECT_EQ(published["uri"], Session::kUri);
  const json& diagnostics = published["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 3u) << diagnostics.dump(1);
  EXPECT_EQ(diagnostics[0]["severity"], 2);
  EXPECT_EQ(diagnostics[0]["message"], "300 is stored as 44: numbers are kept modulo 256 here");
  EXPECT_EQ(diagnostics[0]["range"]["start"], json({{"line", 3}, {"character", 9}}));
  EXPECT_EQ(diagnostics[1]["severity"], 1);
  // The note that explains it is in its message, as prncheck words it, and related
  // information at its own place: the blank line that ended the block.
  const std::string note =
      "a blank or comment line ends the block; this line was read as a new command";
  EXPECT_EQ(diagnostics[1]["message"], "Unknown command (in ENDPAGE command)\nnote: " + note);
  EXPECT_EQ(diagnostics[1]["range"]["start"], json({{"line", 13}, {"character", 3}}));
  ASSERT_EQ(diagnostics[1]["relatedInformation"].size(), 1u);
  EXPECT_EQ(diagnostics[1]["relatedInformation"][0]["location"]["range"]["start"],
            json({{"line", 12}, {"character", 0}}));
  // And a diagnostic of its own there, for the editors that show no related information.
  EXPECT_EQ(diagnostics[2]["severity"], 3);
  EXPECT_EQ(diagnostics[2]["message"], note);
  EXPECT_EQ(diagnostics[2]["range"]["start"], json({{"line", 12}, {"character", 0}}));

  // A change replaces the whole text and gives the diagnostics again.
  std::vector<json> changed = session.notify(
      "textDocument/didChange", {{"textDocument", {{"uri", Session::kUri}, {"version", 2}}},
                                 {"contentChanges", json::array({{{"text", "init\n"}}})}});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["params"]["version"], 2);
  EXPECT_EQ(changed[0]["params"]["diagnostics"][0]["message"],
            "Unknown command (in init command)\n"
            "note: command words are upper case: 'init' is no command, 'INIT' is");
  // A character code page 866 cannot hold is an error of its own, at its place.
  // Cyrillic letters have one ("кот" is fine); the euro sign has none.
  json unmappable = session.open("; \xD0\xBA\xD0\xBE\xD1\x82 \xE2\x82\xAC\n");
  // And the checker's: the six parts every driver needs.
  ASSERT_EQ(unmappable["diagnostics"].size(), 7u);
  EXPECT_EQ(unmappable["diagnostics"][0]["source"], "prnls");
  EXPECT_EQ(unmappable["diagnostics"][0]["range"]["start"], json({{"line", 0}, {"character", 6}}));
  // The end of a text of CR LF lines is after the last character of its last line, not after
  // its carriage return.
  json crLf = session.open("FONT a\r\n WIDTH 1\r\nINITIAL a\r\n");
  ASSERT_EQ(crLf["diagnostics"].size(), 4u);  // no PASS, GRAPHICS, VERTICAL, ASSIGNMENT
  EXPECT_EQ(crLf["diagnostics"][0]["message"], "No PASS definition (in INITIAL command)");
  EXPECT_EQ(crLf["diagnostics"][0]["range"]["start"], json({{"line", 2}, {"character", 9}}));
}

TEST(LanguageServer, HoverCompletionDefinitionAndSymbols) {
  Session session;
  session.initialize();
  session.open(kDescription);
  auto hoverText = [&](int line, int character) {
    const json reply = session.at("textDocument/hover", line, character);
    return reply["result"].is_null() ? std::string()
                                     : reply["result"]["contents"]["value"].get<std::string>();
  };
  EXPECT_EQ(hoverText(3, 6), "`ESC`: the control code: byte 27");
  EXPECT_EQ(hoverText(3, 10), "`300`: a number: byte 44 (','); 300 is kept modulo 256");
  EXPECT_EQ(hoverText(2, 9), "font defined on line 1: `FONT roman`");
  EXPECT_NE(hoverText(6, 2).find("DENSITY is required"), std::string::npos);
  EXPECT_EQ(hoverText(12, 0), "");  // a blank line holds nothing

  auto labels = [&](int line, int character) {
    std::vector<std::string> out;
    const json reply = session.at("textDocument/completion", line, character);
    for (const json& item : reply["result"]) out.push_back(item["label"]);
    return out;
  };
  const std::vector<std::string> lineStart = labels(1, 0);
  ASSERT_FALSE(lineStart.empty());
  EXPECT_EQ(lineStart.front(), "ON");  // the font's keywords first, then the commands
  EXPECT_NE(std::find(lineStart.begin(), lineStart.end(), "ASSIGNMENT"), lineStart.end());
  EXPECT_EQ(labels(3, 5).size(), 33u);  // the control codes inside a sequence
  EXPECT_EQ(labels(2, 8), (std::vector<std::string>{"roman"}));

  const json definition = session.at("textDocument/definition", 2, 10)["result"];
  EXPECT_EQ(definition["range"]["start"], json({{"line", 0}, {"character", 5}}));
  EXPECT_EQ(definition["range"]["end"], json({{"line", 0}, {"character", 10}}));

  std::vector<std::string> symbols;
  const json outline =
      session.call("textDocument/documentSymbol", {{"textDocument", {{"uri", Session::kUri}}}});
  for (const json& symbol : outline["result"]) symbols.push_back(symbol["name"]);
  EXPECT_EQ(symbols, (std::vector<std::string>{"FONT roman", "PASS", "GRAPHICS", "VERTICAL",
                                               "ASSIGNMENT s"}));
}

// Our kinds go out as the protocol's numbers: Class, Array, Namespace, Object for the
// symbols; Keyword, Constant, Reference for what completion offers.
TEST(LanguageServer, KindsAreTheProtocolsNumbers) {
  Session session;
  session.initialize();
  session.open(
      "FONT a\n   WIDTH 5\nPASS N=1 Q=1\n   P1 V=8 S=0\nGRAPHICS\n   DENSITY 60\n"
      "ASSIGNMENT x\n   F0 \nINIT \n");
  std::vector<int> kinds;
  const json outline =
      session.call("textDocument/documentSymbol", {{"textDocument", {{"uri", Session::kUri}}}});
  for (const json& symbol : outline["result"]) kinds.push_back(symbol["kind"]);
  EXPECT_EQ(kinds, (std::vector<int>{5, 18, 3, 19}));
  auto kindsAt = [&](int line, int character) {
    std::set<int> out;
    const json reply = session.at("textDocument/completion", line, character);
    for (const json& item : reply["result"]) out.insert(item["kind"].get<int>());
    return out;
  };
  EXPECT_EQ(kindsAt(0, 0), (std::set<int>{14}));
  EXPECT_EQ(kindsAt(8, 5), (std::set<int>{21}));
  EXPECT_EQ(kindsAt(7, 6), (std::set<int>{18}));
}

TEST(LanguageServer, MalformedMessagesAreAnsweredAndNeverEndTheServer) {
  Session session;
  auto errorOf = [](const std::vector<json>& replies) {
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? 0 : replies[0]["error"]["code"].get<int>();
  };
  // Before initialize, a request is refused.
  EXPECT_EQ(
      errorOf(session.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "textDocument/hover"}})),
      -32002);
  session.initialize();
  EXPECT_EQ(errorOf(session.sendBytes("{not json")), -32700);
  EXPECT_EQ(errorOf(session.sendFrame({Frame::Kind::MissingLength, ""})), -32700);
  EXPECT_EQ(errorOf(session.sendFrame({Frame::Kind::BadLength, ""})), -32700);
  EXPECT_EQ(errorOf(session.sendBytes("[1, 2]")), -32600);
  EXPECT_EQ(errorOf(session.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "no/such"}})), -32601);
  session.open("FONT a\n");
  EXPECT_EQ(session.at("textDocument/hover", 5, 0)["error"]["code"], -32602);
  EXPECT_EQ(session.call("textDocument/hover",
                         {{"textDocument", {{"uri", "file:///other"}}},
                          {"position", {{"line", 0}, {"character", 0}}}})["error"]["code"],
            -32602);
  EXPECT_EQ(session.call("textDocument/hover", {{"position", 1}})["error"]["code"], -32602);
  // An unknown notification needs no answer; the server is still there.
  EXPECT_TRUE(session.notify("$/cancelRequest", {{"id", 1}}).empty());
  EXPECT_FALSE(session.server().exited());
  EXPECT_TRUE(session.call("shutdown", nullptr)["result"].is_null());
  session.notify("exit", nullptr);
  EXPECT_TRUE(session.server().exited());
  EXPECT_EQ(session.server().exitStatus(), 0);
}

// A message nested deeper than any client's is refused before it is parsed, whatever its
// depth; a byte that is no UTF-8 is read as U+FFFD, so the document it is in is still opened.
TEST(LanguageServer, DeepNestingIsRefusedAndBadUtf8Replaced) {
  Session session;
  session.initialize();
  auto errorOf = [](const std::vector<json>& replies) {
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? 0 : replies[0]["error"]["code"].get<int>();
  };
  for (std::size_t depth : {101u, 200000u})
    EXPECT_EQ(errorOf(session.sendBytes(R"({"jsonrpc":"2.0","id":1,"method":"x","params":)" +
                                        std::string(depth, '[') + std::string(depth, ']') + "}")),
              -32600)
        << depth;
  // Brackets in strings are no nesting; 100 levels are taken.
  EXPECT_EQ(
      errorOf(session.sendBytes(R"({"jsonrpc":"2.0","id":1,"method":"no/such","params":[")" +
                                std::string(500, '[') + "\\\"" + std::string(500, '{') +
                                R"("],"x":)" + std::string(98, '[') + std::string(98, ']') + "}")),
      -32601);
  std::vector<json> published = session.sendBytes(
      R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
      R"({"uri":"file:///d.prd","version":1,"text":"FONT a)"
      "\xFF\xC0"
      R"(\n"}}})");
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(
      published[0]["params"]["diagnostics"][0]["range"],
      json({{"start", {{"line", 0}, {"character", 6}}}, {"end", {{"line", 0}, {"character", 7}}}}));
  EXPECT_EQ(published[0]["params"]["diagnostics"][0]["message"],
            "this character has no form in code page 866, the character set of descriptions "
            "(and 1 more on this line)");
  EXPECT_FALSE(session.at("textDocument/hover", 0, 0)["result"].is_null());
}

// The edits of a WorkspaceEdit for the session's document, made on `text`.
std::string applied(const std::string& text, const json& workspaceEdit) {
  std::vector<TextEdit> edits;
  for (const json& edit : workspaceEdit["changes"][Session::kUri])
    edits.push_back({{{edit["range"]["start"]["line"], edit["range"]["start"]["character"]},
                      {edit["range"]["end"]["line"], edit["range"]["end"]["character"]}},
                     edit["newText"]});
  return applyEdits(text, edits);
}

TEST(LanguageServer, QuickFixesHintsReferencesAndRename) {
  Session session;
  const json capabilities = session.initialize()["result"]["capabilities"];
  EXPECT_EQ(capabilities["completionProvider"]["triggerCharacters"], json::array({"="}));
  EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"], json::array({"quickfix"}));
  EXPECT_TRUE(capabilities["inlayHintProvider"]);
  EXPECT_TRUE(capabilities["renameProvider"]["prepareProvider"]);
  // The blank line of kDescription cuts the VERTICAL block before ENDPAGE.
  const json published = session.open(kDescription);
  const json& error = published["diagnostics"][1];
  const json actions = session.call(
      "textDocument/codeAction", {{"textDocument", {{"uri", Session::kUri}}},
                                  {"range", error["range"]},
                                  {"context", {{"diagnostics", json::array({error})}}}})["result"];
  ASSERT_EQ(actions.size(), 1u) << actions.dump(1);
  // Asked for other kinds only, there is none: quick fixes are all there is.
  EXPECT_TRUE(
      session
          .call("textDocument/codeAction",
                {{"textDocument", {{"uri", Session::kUri}}},
                 {"range", error["range"]},
                 {"context",
                  {{"diagnostics", json::array()}, {"only", json::array({"refactor"})}}}})["result"]
          .empty());
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["title"], "Remove the blank line that ends the VERTICAL block");
  EXPECT_EQ(actions[0]["diagnostics"][0]["message"], error["message"]);
  const std::string fixed = applied(kDescription, actions[0]["edit"]);
  std::string expected = kDescription;
  expected.erase(expected.find("\n\n"), 1);
  EXPECT_EQ(fixed, expected);
  const std::vector<json> changed = session.notify(
      "textDocument/didChange", {{"textDocument", {{"uri", Session::kUri}, {"version", 2}}},
                                 {"contentChanges", json::array({{{"text", fixed}}})}});
  ASSERT_EQ(changed.size(), 1u);
  // What it answered is gone, and no error is left.
  for (const json& diagnostic : changed[0]["params"]["diagnostics"])
    EXPECT_NE(diagnostic["severity"], 1) << diagnostic.dump();
  // Without its assignment the text lacks only that, which the next fix adds.
  const std::string unassigned = fixed.substr(0, fixed.rfind("ASSIGNMENT"));
  const std::vector<json> lacking = session.notify(
      "textDocument/didChange", {{"textDocument", {{"uri", Session::kUri}, {"version", 3}}},
                                 {"contentChanges", json::array({{{"text", unassigned}}})}});
  ASSERT_EQ(lacking.size(), 1u);
  std::vector<json> errors;
  for (const json& diagnostic : lacking[0]["params"]["diagnostics"])
    if (diagnostic["severity"] == 1) errors.push_back(diagnostic);
  ASSERT_EQ(errors.size(), 1u) << lacking[0].dump(1);
  const json& next = errors[0];
  EXPECT_EQ(next["message"], "No any ASSIGNMENT (in VERTICAL command)");
  const json added = session.call("textDocument/codeAction",
                                  {{"textDocument", {{"uri", Session::kUri}}},
                                   {"range", next["range"]},
                                   {"context", {{"diagnostics", json::array({next})}}}})["result"];
  ASSERT_EQ(added.size(), 1u) << added.dump(1);
  EXPECT_EQ(added[0]["title"], "Add the missing ASSIGNMENT");
  const std::string complete = applied(unassigned, added[0]["edit"]);
  EXPECT_EQ(complete, unassigned + "ASSIGNMENT standard\n");
  const std::vector<json> clean = session.notify(
      "textDocument/didChange", {{"textDocument", {{"uri", Session::kUri}, {"version", 4}}},
                                 {"contentChanges", json::array({{{"text", complete}}})}});
  ASSERT_EQ(clean.size(), 1u);
  for (const json& diagnostic : clean[0]["params"]["diagnostics"])
    EXPECT_NE(diagnostic["severity"], 1) << diagnostic.dump();
  // Where no diagnostic stands there is none.
  EXPECT_TRUE(session
                  .call("textDocument/codeAction",
                        {{"textDocument", {{"uri", Session::kUri}}},
                         {"range",
                          {{"start", {{"line", 0}, {"character", 0}}},
                           {"end", {{"line", 0}, {"character", 0}}}}},
                         {"context", {{"diagnostics", json::array()}}}})["result"]
                  .empty());

  // The hints of the lines asked for: INIT ESC 300 is line 3.
  const json hints = session.call("textDocument/inlayHint",
                                  {{"textDocument", {{"uri", Session::kUri}}},
                                   {"range",
                                    {{"start", {{"line", 2}, {"character", 0}}},
                                     {"end", {{"line", 4}, {"character", 0}}}}}})["result"];
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0]["label"], "27 44");
  EXPECT_EQ(hints[0]["position"], json({{"line", 3}, {"character", 12}}));

  // roman: defined on line 0, named by INITIAL on line 2.
  const json references = session.at("textDocument/references", 2, 9)["result"];
  ASSERT_EQ(references.size(), 2u);
  EXPECT_EQ(references[1]["range"]["start"], json({{"line", 2}, {"character", 8}}));
  const json highlights = session.at("textDocument/documentHighlight", 0, 6)["result"];
  ASSERT_EQ(highlights.size(), 2u);
  EXPECT_EQ(highlights[0]["kind"], 3);  // the definition is written, the reference read
  EXPECT_EQ(highlights[1]["kind"], 2);
  EXPECT_EQ(session.at("textDocument/prepareRename", 0, 6)["result"]["start"]["character"], 5);
  EXPECT_TRUE(session.at("textDocument/prepareRename", 1, 4)["result"].is_null());
  auto rename = [&](const char* name) {
    return session.call("textDocument/rename", {{"textDocument", {{"uri", Session::kUri}}},
                                                {"position", {{"line", 2}, {"character", 9}}},
                                                {"newName", name}});
  };
  const json renamed = rename("serif");
  std::string serif = complete;
  serif.replace(serif.find("roman"), 5, "serif");
  serif.replace(serif.find("roman"), 5, "serif");
  EXPECT_EQ(applied(complete, renamed["result"]), serif);
  EXPECT_EQ(rename("two words")["error"]["code"], -32803);
}

TEST(LanguageServer, ExitWithoutShutdownIsAFailure) {
  Session session;
  session.initialize();
  session.notify("exit", nullptr);
  EXPECT_TRUE(session.server().exited());
  EXPECT_EQ(session.server().exitStatus(), 1);
}

// Every command and keyword the translator knows is explained.
TEST(LanguageHelp, CoversEveryWordOfTheTranslatorsTables) {
  for (const CommandEntry& command : commandTable()) {
    EXPECT_FALSE(commandHelp(command.word).empty()) << command.word;
    // The keywords of every block: the header's fields, the font's lines, the slots.
    for (const Keyword& keyword : blockKeywords(command.word))
      EXPECT_FALSE(keywordHelp(command.word, keyword.word).empty())
          << command.word << " " << keyword.word;
  }
}

}  // namespace
}  // namespace prn::lsp
