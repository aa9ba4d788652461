#include "lsp/completion.h"

#include <optional>
#include <string_view>

#include "base/format.h"
#include "base/mnemonics.h"
#include "base/operands.h"
#include "front/lexical.h"
#include "lsp/language_help.h"
#include "translate/commands.h"

namespace prn::lsp {
namespace {

// What follows the first word of a line that begins in `block`: the block's keyword's operand,
// else the command's, as the translator tells them apart.
Operand operandAfter(std::string_view block, std::string_view first) {
  if (const std::optional<Keyword> keyword = blockKeyword(block, first)) return keyword->operand;
  const CommandEntry* command = findCommand(first);
  return command ? command->operand : Operand::None;
}

}  // namespace

std::vector<CompletionItem> completionAt(const Document& document, std::size_t offset) {
  const DocumentText& text = document.text;
  const std::size_t line = text.lineIndexOf(offset);
  const std::string_view before =
      std::string_view(text.text()).substr(text.lineStart(line), offset - text.lineStart(line));
  // The words before the one being typed, which ends where the offset is.
  std::vector<std::string_view> words;
  for (const TextToken& token : tokensOf(before)) words.push_back(token.text);
  if (!words.empty() && words.back() != "=" && !before.ends_with(' ')) words.pop_back();
  std::vector<CompletionItem> items;
  auto add = [&](std::string_view label, CompletionKind kind, std::string detail) {
    items.push_back({quotedText(label), kind, std::move(detail)});
  };
  auto addFonts = [&] {
    for (const Section* font : document.outline.fontsBefore(offset))
      add(font->name, CompletionKind::Font, "font");
  };
  const LineStart& start = document.outline.lineStarts[line];
  if (words.empty()) {
    for (const Keyword& keyword : blockKeywords(start.block))
      // A keyword the translator always refuses is never worth offering.
      if (keyword.operand != Operand::Unsupported)
        add(keyword.word, CompletionKind::Keyword, keywordHelp(start.block, keyword.word));
    for (const CommandEntry& command : commandTable())
      add(command.word, CompletionKind::Keyword, commandHelp(command.word));
    return items;
  }
  const std::string_view first = words.front();
  const Operand operand = operandAfter(start.block, first);
  const bool sequenceLine = operand == Operand::Sequence;
  if (sequenceLine) {
    for (int code = 0; code < kMnemonicCount; ++code)
      add(mnemonicWord(code), CompletionKind::ControlCode,
          formatMessage("the control code %d", {code}));
    return items;
  }
  const bool fontExpected =
      (words.size() == 1 && operand == Operand::FontName) ||
      ((start.inTable || operand == Operand::RecodeTable) && words.back() == "=");
  if (fontExpected) addFonts();
  return items;
}

}  // namespace prn::lsp
