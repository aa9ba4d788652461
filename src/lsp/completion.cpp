#include "lsp/completion.h"

#include <string_view>

#include "base/cp866.h"
#include "base/format.h"
#include "base/mnemonics.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/run.h"
#include "image/driver_format.h"
#include "lsp/language_help.h"

namespace prn::lsp {

std::vector<CompletionItem> completionAt(const Document& document, std::size_t offset) {
  const DocumentText& text = document.text;
  const std::size_t line = text.lineIndexOf(offset);
  const std::string_view before =
      std::string_view(text.text()).substr(text.lineStart(line), offset - text.lineStart(line));
  // The words before the one being typed, which ends where the offset is.
  std::vector<std::string_view> words = wordsOf(before);
  if (!words.empty() && words.back() != "=" && !before.ends_with(' ')) words.pop_back();
  std::vector<CompletionItem> items;
  auto add = [&](std::string_view label, CompletionKind kind, std::string detail) {
    items.push_back({cp866ToUtf8(label), kind, std::move(detail)});
  };
  auto addFonts = [&] {
    for (const Section* font : document.outline.fontsBefore(offset))
      add(font->name, CompletionKind::Font, "font");
  };
  const LineStart& start = document.outline.lineStarts[line];
  if (words.empty()) {
    if (start.block == "FONT") {
      for (std::string_view keyword : fontKeywords())
        add(keyword, CompletionKind::Keyword, keywordHelp("FONT", keyword));
    } else if (start.block == "ASSIGNMENT") {
      for (char slot = '0'; slot < '8'; ++slot) {
        const std::string keyword = std::string("F") + slot;
        add(keyword, CompletionKind::Keyword, keywordHelp("ASSIGNMENT", keyword));
      }
    } else if (!start.block.empty()) {
      for (const HeaderField& field : kHeaderFields)
        if (field.block == start.block)
          add(field.keyword, CompletionKind::Keyword, keywordHelp(field.block, field.keyword));
    }
    for (const CommandEntry& command : commandTable())
      add(command.word, CompletionKind::Keyword, commandHelp(command.word));
    return items;
  }
  const std::string_view first = words.front();
  const bool sequenceLine =
      first == "INIT" ||
      ((start.block == "FONT" && (first == "ON" || first == "OFF")) ||
       (!start.block.empty() && start.block != "FONT" && findHeaderField(start.block, first) &&
        findHeaderField(start.block, first)->sequence()));
  if (sequenceLine) {
    for (int code = 0; code < kMnemonicCount; ++code)
      add(mnemonicWord(code), CompletionKind::ControlCode,
          formatMessage("the control code %d", {code}));
    return items;
  }
  const bool fontExpected =
      (words.size() == 1 && first == "INITIAL") ||
      (words.size() == 1 && start.block == "ASSIGNMENT" && isSlotKeyword(first)) ||
      ((start.inTable || first == "RECODE") && words.back() == "=");
  if (fontExpected) addFonts();
  return items;
}

}  // namespace prn::lsp
