#include "lsp/document_text.h"

#include <algorithm>

#include "base/cp866.h"
#include "base/utf8.h"
#include "check/check.h"

namespace prn::lsp {
namespace {

// The character at `i`, and its length; a byte that begins no well-formed sequence is taken
// alone, as a character nothing can hold (the editor's JSON gives none).
char32_t characterAt(std::string_view text, std::size_t i, std::size_t& length) {
  if (const std::optional<Utf8Character> c = decodeUtf8(text.substr(i))) {
    length = c->length;
    return c->codePoint;
  }
  length = 1;
  return 0xFFFD;
}

constexpr char32_t kCtrlZ = 0x1A;

}  // namespace

DocumentText::DocumentText(std::string_view utf8) {
  lineStarts_.push_back(0);
  Position at;
  std::optional<Position> ctrlZ;  // where the Ctrl-Z that ends what the translator reads stands
  Position lineEnd;               // where the editor's line ends: at its carriage return, if any
  Position end;                   // after the last character the translator reads
  for (std::size_t i = 0, length = 0; i < utf8.size(); i += length) {
    const char32_t c = characterAt(utf8, i, length);
    const std::optional<unsigned char> byte = cp866Byte(c);
    const Position start = at;
    if (c != '\n' || i == 0 || utf8[i - 1] != '\r') lineEnd = start;
    // The editor's lines end at a line feed, a carriage return and line feed, or a carriage
    // return alone; the translator's only at a line feed.
    if (c == '\n' || (c == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n'))) {
      ++at.line;
      at.character = 0;
    } else {
      at.character += c >= 0x10000 ? 2 : 1;
    }
    description_ += static_cast<char>(byte.value_or('?'));
    if (!byte) noteUnmappable(c, {start, at.line == start.line ? at : start});
    if (c == kCtrlZ && !ctrlZ) ctrlZ = start;
    if (ctrlZ || c == '\r') continue;
    text_ += static_cast<char>(byte.value_or('?'));
    // A line feed stands where its line ends, not after the carriage return before it.
    addPlace(c == '\n' ? lineEnd : start);
    end = at;
    if (c == '\n') lineStarts_.push_back(text_.size());
  }
  // The end of what the translator reads is after its last character: carriage returns after
  // it, a Ctrl-Z and what follows are none of it.
  addPlace(end);
  editorLines_ = at.line + 1;
}

// One a line and at most as many as prncheck's warnings, as prncheck keeps them: in
// proportion to the lines, whatever the text holds.
void DocumentText::noteUnmappable(char32_t character, Range range) {
  if (!unmappable_.empty() && unmappable_.back().range.start.line == range.start.line)
    ++unmappable_.back().moreOnLine;
  else if (unmappable_.size() < kMaxWarningsShown)
    unmappable_.push_back({character, range});
  else
    ++unmappableLeftOut_;
}

void DocumentText::addPlace(Position place) {
  const auto follows = [&](const Checkpoint& last) {
    return place ==
           Position{last.place.line,
                    last.place.character + static_cast<std::uint32_t>(placeCount_ - last.offset)};
  };
  if (checkpoints_.empty() || !follows(checkpoints_.back()))
    checkpoints_.push_back({placeCount_, place});
  ++placeCount_;
}

Position DocumentText::placeAt(std::size_t offset) const {
  const auto after =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                       [](std::size_t at, const Checkpoint& point) { return at < point.offset; });
  const Checkpoint& point = *(after - 1);
  return {point.place.line,
          point.place.character + static_cast<std::uint32_t>(offset - point.offset)};
}

Position DocumentText::positionOf(std::size_t offset) const {
  return placeAt(std::min(offset, placeCount_ - 1));
}

std::size_t DocumentText::lineEnd(std::size_t index) const {
  return index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - 1 : text_.size();
}

std::size_t DocumentText::lineIndexOf(std::size_t offset) const {
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  return static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
}

std::size_t DocumentText::offsetOf(std::uint64_t line, std::uint64_t column) const {
  if (line == 0 || line > lineStarts_.size()) return text_.size();
  const std::size_t index = static_cast<std::size_t>(line - 1);
  const std::size_t start = lineStarts_[index];
  const std::size_t width = lineEnd(index) - start;
  return start +
         static_cast<std::size_t>(std::min<std::uint64_t>(column == 0 ? 0 : column - 1, width));
}

std::optional<std::size_t> DocumentText::offsetAt(Position position) const {
  if (position.line >= editorLines_) return std::nullopt;
  // The places grow with the offsets, so the first place not before `position` is its byte.
  auto before = [](const Position& a, const Position& b) {
    return a.line != b.line ? a.line < b.line : a.character < b.character;
  };
  std::size_t offset = 0;
  for (std::size_t count = placeCount_ - 1; count > 0;) {
    const std::size_t half = count / 2;
    if (before(placeAt(offset + half), position)) {
      offset += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  // A character past the end of its line stops at the line's end, its line feed.
  if (offset > 0 && offset < text_.size() && placeAt(offset).line > position.line &&
      text_[offset - 1] == '\n' && placeAt(offset - 1).line == position.line)
    return offset - 1;
  return offset;
}

}  // namespace prn::lsp
