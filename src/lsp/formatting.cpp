#include "lsp/formatting.h"

#include <cstddef>
#include <cstdint>

#include "base/cp866.h"
#include "format/formatter.h"

namespace prn::lsp {
namespace {

// The editor ends a line at a carriage return alone too; the translator does not.
bool holdsLoneCarriageReturn(std::string_view text) {
  for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1))
    if (i + 1 == text.size() || text[i + 1] != '\n') return true;
  return false;
}

LineSpan linesOf(const Range& range) {
  std::uint32_t last = range.end.line;
  if (range.end.character == 0 && last > range.start.line) --last;
  return {range.start.line, last};
}

}  // namespace

std::vector<TextEdit> formattingEdits(const Document& document, std::optional<Range> range) {
  if (holdsLoneCarriageReturn(document.utf8)) return {};
  // The description line by line, so that a line with a character code page 866 cannot hold
  // is known and left alone.
  const std::vector<SourceLine> editorLines = splitLines(document.utf8);
  std::vector<bool> convertible;
  std::string description;
  description.reserve(document.utf8.size());
  for (const SourceLine& line : editorLines) {
    const Cp866Text text = utf8ToCp866(line.content);
    convertible.push_back(text.unconvertible.empty());
    description += text.bytes;
    description += line.ending;
  }
  const Formatted formatted = formatDescription(description, range ? linesOf(*range) : LineSpan{});
  if (formatted.refusal) return {};
  const std::vector<SourceLine> before = splitLines(description);
  const std::vector<SourceLine> after = splitLines(formatted.text);
  std::vector<TextEdit> edits;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (!convertible[i] || before[i].content == after[i].content) continue;
    // Every code page 866 character is one UTF-16 unit, so the line's length is its bytes'.
    const auto line = static_cast<std::uint32_t>(i);
    const auto length = static_cast<std::uint32_t>(before[i].content.size());
    edits.push_back({{{line, 0}, {line, length}}, cp866ToUtf8(after[i].content)});
  }
  return edits;
}

}  // namespace prn::lsp
