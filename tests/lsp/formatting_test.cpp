// The editor's formatting: edits on the lines that change, in the editor's units, and the
// requests that ask for them.
#include "lsp/formatting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "lsp/server.h"

namespace prn::lsp {
namespace {

using nlohmann::json;

TextEdit edit(std::uint32_t line, std::uint32_t length, std::string text) {
  return {{{line, 0}, {line, length}}, std::move(text)};
}

void expectEdits(const std::vector<TextEdit>& edits, const std::vector<TextEdit>& expected,
                 const char* what) {
  ASSERT_EQ(edits.size(), expected.size()) << what;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    EXPECT_EQ(edits[i].range, expected[i].range) << what << ", edit " << i;
    EXPECT_EQ(edits[i].newText, expected[i].newText) << what << ", edit " << i;
  }
}

// "  ; шрифт" is nine UTF-16 units: the Cyrillic letters are one each, as in code page 866.
constexpr const char* kText = "  ; шрифт\r\nPRINT\nON  ESC\n   OFF FF\n INIT  FF";

TEST(Formatting, EditsTheLinesThatChangeAndNothingBeyondTheirText) {
  const Document document = openDocument("d", 1, kText);
  expectEdits(formattingEdits(document),
              {edit(0, 9, "; шрифт"), edit(2, 7, "   ON ESC"), edit(4, 9, "INIT FF")},
              "the whole text");
  // The lines the range touches; one that it reaches at its start only is left out.
  expectEdits(formattingEdits(document, Range{{2, 3}, {4, 0}}), {edit(2, 7, "   ON ESC")},
              "a range");
  expectEdits(formattingEdits(document, Range{{4, 2}, {4, 2}}), {edit(4, 9, "INIT FF")}, "a place");
}

TEST(Formatting, LeavesWhatItCannotWriteBackAlone) {
  // The euro sign has no code page 866 byte: its line is left, the others are laid out.
  expectEdits(formattingEdits(openDocument("d", 1, "PRINT\n ON €\n OFF  FF\n")),
              {edit(2, 8, "   OFF FF")}, "an unmappable character");
  // A carriage return alone ends a line for the editor, but not for the translator.
  expectEdits(formattingEdits(openDocument("d", 1, "INIT  A\rINIT  B\n")), {},
              "a lone carriage return");
  expectEdits(formattingEdits(openDocument("d", 1, "PRINT\n   ON ESC\n")), {}, "laid out");
}

// The answer to each message of a session, in order.
std::vector<json> session(const std::vector<json>& messages) {
  Server server;
  std::vector<json> answers;
  for (const json& message : messages) {
    std::string out;
    server.handle({Frame::Kind::Body, message.dump()}, out);
    if (out.empty()) continue;
    const std::size_t bodyStart = out.find("\r\n\r\n") + 4;
    answers.push_back(json::parse(out.substr(bodyStart)));
  }
  return answers;
}

json request(int id, const char* method, json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

json position(int line, int character) {
  return {{"line", line}, {"character", character}};
}

json lineEdit(int line, int length, const char* text) {
  return {{"range", {{"start", position(line, 0)}, {"end", position(line, length)}}},
          {"newText", text}};
}

TEST(Formatting, TheServerOffersItAndAnswersWithTextEdits) {
  const json document = {{"uri", "file:///d.prd"}};
  json opened = {{"uri", "file:///d.prd"}, {"languageId", "prndesc"}, {"version", 1}};
  opened["text"] = "PRINT\nON  ESC\nOFF  FF\n";
  json didOpen = {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}};
  didOpen["params"] = {{"textDocument", opened}};
  json range = {{"start", position(2, 0)}, {"end", position(2, 1)}};
  json options = {{"tabSize", 8}, {"insertSpaces", true}};
  const std::vector<json> answers = session({
      request(1, "initialize", json::object()),
      didOpen,
      request(2, "textDocument/formatting", {{"textDocument", document}, {"options", options}}),
      request(3, "textDocument/rangeFormatting", {{"textDocument", document}, {"range", range}}),
  });
  ASSERT_EQ(answers.size(), 4u);  // with the diagnostics published on opening
  const json& capabilities = answers[0]["result"]["capabilities"];
  EXPECT_EQ(capabilities["documentFormattingProvider"], true);
  EXPECT_EQ(capabilities["documentRangeFormattingProvider"], true);
  EXPECT_EQ(answers[2]["result"],
            json::array({lineEdit(1, 7, "   ON ESC"), lineEdit(2, 7, "   OFF FF")}));
  EXPECT_EQ(answers[3]["result"], json::array({lineEdit(2, 7, "   OFF FF")}));
}

}  // namespace
}  // namespace prn::lsp
