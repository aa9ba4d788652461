#include "lsp/code_actions.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

#include "base/cp866.h"
#include "base/format.h"
#include "base/mnemonics.h"
#include "base/utf8.h"
#include "device/completeness.h"
#include "front/lexical.h"
#include "front/sequences.h"
#include "translate/commands.h"

namespace prn::lsp {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string upperCase(std::string_view word) {
  std::string upper(word);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

bool isKeywordOfAnyBlock(std::string_view word) {
  const auto commands = commandTable();
  return std::any_of(commands.begin(), commands.end(),
                     [&](const CommandEntry& command) { return ownsKeyword(command.word, word); });
}

// The byte offset of an editor's position in its UTF-8 text; lines end as DocumentText ends
// them, and a character past the end of its line is the line's end.
std::size_t utf8OffsetOf(std::string_view utf8, Position position) {
  std::size_t i = 0;
  for (std::uint32_t line = 0; line < position.line && i < utf8.size(); ++i)
    if (utf8[i] == '\n' || (utf8[i] == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n')))
      ++line;
  for (std::uint32_t units = 0; units < position.character && i < utf8.size();) {
    if (utf8[i] == '\n' || utf8[i] == '\r') break;
    const std::optional<Utf8Character> c = decodeUtf8(utf8.substr(i));
    const std::size_t length = c ? c->length : 1;
    units += c && c->codePoint >= 0x10000 ? 2 : 1;
    i += length;
  }
  return i;
}

// Where the word at a diagnostic's start stands, and what it reads.
struct Place {
  std::size_t offset = 0;
  const Word* word = nullptr;
  std::string_view text;  // the word's, code page 866
};

class Fixer {
 public:
  explicit Fixer(const Document& document) : document_(document), text_(document.text) {}

  std::vector<QuickFix> fixes() {
    for (const Diagnostic& diagnostic : diagnosticsOf(document_)) {
      if (diagnostic.source == "prnls") {
        byteOrderMarkCharacter(diagnostic);
        continue;
      }
      if (diagnostic.severity == DiagnosticSeverity::Warning) {
        if (const std::optional<Place> place = placeAt(diagnostic.range))
          utf8Name(diagnostic, *place);
        continue;
      }
      // An error, with its notes at their places; after the checker's notes came as
      // diagnostics of their own, a note is answered by what its place asks for.
      std::vector<Range> ranges{diagnostic.range};
      for (const RelatedNote& note : diagnostic.related) ranges.push_back(note.range);
      const std::size_t before = fixes_.size();
      for (const Range& range : ranges)
        if (const std::optional<Place> place = placeAt(range)) trapFixes(diagnostic, *place);
      if (diagnostic.severity != DiagnosticSeverity::Error) continue;
      if (fixes_.size() == before)
        if (const std::optional<Place> place = placeAt(diagnostic.range))
          didYouMean(diagnostic, *place);
      missingParts(diagnostic);
    }
    return std::move(fixes_);
  }

 private:
  std::optional<Place> placeAt(const Range& range) const {
    const std::optional<std::size_t> offset = text_.offsetAt(range.start);
    if (!offset) return std::nullopt;
    Place place;
    place.offset = *offset;
    place.word = document_.outline.wordAt(*offset);
    // The word the place stands in, not one it ends.
    if (place.word && place.word->begin > *offset) place.word = nullptr;
    if (place.word && place.word->end == *offset && place.word->begin != *offset)
      place.word = nullptr;
    if (place.word) place.text = document_.wordText(*place.word);
    return place;
  }

  Range rangeOf(const Word& word) const { return document_.rangeOf(word.begin, word.end); }

  void offer(const Diagnostic& answered, std::string title, std::vector<TextEdit> edits) {
    auto sameEdits = [&](const QuickFix& fix) {
      return std::equal(fix.edits.begin(), fix.edits.end(), edits.begin(), edits.end(),
                        [](const TextEdit& a, const TextEdit& b) {
                          return a.range == b.range && a.newText == b.newText;
                        });
    };
    for (QuickFix& fix : fixes_) {
      if (fix.title != title || !sameEdits(fix)) continue;
      // The same fix found at the error and at its note answers both.
      if (std::none_of(fix.answers.begin(), fix.answers.end(), [&](const Diagnostic& d) {
            return d.range == answered.range && d.message == answered.message;
          }))
        fix.answers.push_back(answered);
      return;
    }
    fixes_.push_back({std::move(title), std::move(edits), {answered}});
  }

  void replaceWord(const Diagnostic& answered, const Place& place, std::string_view word,
                   std::string title) {
    offer(answered, std::move(title), {{rangeOf(*place.word), quotedText(word, word.size())}});
  }

  // The traps the checker's notes explain: a byte-order mark, a tab in a word, a lower-case
  // word, a block cut by a blank or comment line.
  void trapFixes(const Diagnostic& answered, const Place& place) {
    if (place.offset == 0 && text_.text().starts_with(kUtf8ByteOrderMark))
      offer(answered, "Remove the byte-order mark",
            {{document_.rangeOf(0, kUtf8ByteOrderMark.size()), ""}});
    blockCut(answered, place);
    if (!place.word) return;
    const std::string_view word = place.text;
    if (word.find('\t') != std::string_view::npos) {
      std::string blanks(word);
      std::replace(blanks.begin(), blanks.end(), '\t', kBlank);
      replaceWord(answered, place, blanks, "Put blanks in place of the tabs");
    }
    const std::string upper = upperCase(word);
    if (upper != word && isKnownInUpperCase(*place.word, upper))
      replaceWord(answered, place, upper, "Write " + quotedText(upper) + " in upper case");
  }

  bool isKnownInUpperCase(const Word& word, const std::string& upper) const {
    if (word.role == WordRole::SequenceWord) return lookUpMnemonic(upper) >= 0;
    return word.role == WordRole::Unknown && (findCommand(upper) || isKeywordOfAnyBlock(upper));
  }

  std::string_view lineText(std::size_t index) const {
    return std::string_view(text_.text())
        .substr(text_.lineStart(index), text_.lineEnd(index) - text_.lineStart(index));
  }
  bool isBlankOrComment(std::size_t index) const {
    const std::vector<TextToken> tokens = tokensOf(lineText(index));
    return tokens.empty() || tokens[0].text.starts_with(';');
  }

  // Blank or comment lines that ended a block above a line of its keywords: the error stands
  // at the keyword, read as a command, or at the first of those lines, where the block found
  // a required keyword missing.
  void blockCut(const Diagnostic& answered, const Place& place) {
    const std::size_t line = text_.lineIndexOf(place.offset);
    std::size_t from = line, to = line;
    if (isBlankOrComment(line)) {
      while (to < text_.lineCount() && isBlankOrComment(to)) ++to;
      if (to == text_.lineCount()) return;
    } else {
      const std::vector<TextToken> first = tokensOf(lineText(line));
      if (!place.word || first.empty() ||
          text_.lineStart(line) + first[0].begin != place.word->begin)
        return;
    }
    while (from > 0 && isBlankOrComment(from - 1)) --from;
    if (from == to || from == 0) return;
    const std::vector<TextToken> keyword = tokensOf(lineText(to));
    const std::string_view block = document_.outline.lineStarts[from].block;
    if (block.empty() || keyword.empty() || !ownsKeyword(block, keyword[0].text)) return;
    const bool blank = to - from == 1 && tokensOf(lineText(from)).empty();
    offer(answered,
          formatMessage("Remove the %s the %s block", {to - from > 1 ? "lines that end"
                                                       : blank       ? "blank line that ends"
                                                                     : "comment line that ends",
                                                       block}),
          {{{text_.positionOf(text_.lineStart(from)), text_.positionOf(text_.lineStart(to))}, ""}});
  }

  // An editor that reads the file as code page 866 shows a byte-order mark as three letters,
  // and one that reads UTF-8 may keep it as the character U+FEFF.
  void byteOrderMarkCharacter(const Diagnostic& answered) {
    if (answered.range.start == Position{0, 0} && document_.utf8.starts_with(kUtf8ByteOrderMark))
      offer(answered, "Remove the byte-order mark", {{answered.range, ""}});
  }

  // A word saved as UTF-8 holds the letters it was meant to be as UTF-8 bytes: the editor's
  // text gets those letters, which go to the file as their code page 866 bytes.
  void utf8Name(const Diagnostic& answered, const Place& place) {
    if (!place.word || !isWellFormedUtf8(place.text)) return;
    bool multiByte = false;
    for (std::size_t i = 0; i < place.text.size();) {
      const std::optional<Utf8Character> c = decodeUtf8(place.text.substr(i));
      if (!cp866Byte(c->codePoint)) return;
      multiByte |= c->length > 1;
      i += c->length;
    }
    if (!multiByte) return;
    const std::string letters(place.text);
    offer(answered, "Write " + letters + " in code page 866", {{rangeOf(*place.word), letters}});
  }

  // The one word near `word` among `candidates`: within 1 for a word of up to four letters,
  // 2 for a longer one, and nearer than every other.
  template <typename Candidates>
  static std::optional<std::string> nearest(std::string_view word, const Candidates& candidates) {
    const std::size_t reach = word.size() <= 4 ? 1 : 2;
    std::optional<std::string> best;
    std::size_t bestDistance = reach + 1;
    bool unique = false;
    for (std::string_view candidate : candidates) {
      const std::size_t distance = editDistance(word, candidate);
      if (distance == 0 || distance > reach) continue;
      if (distance < bestDistance) {
        best = std::string(candidate);
        bestDistance = distance;
        unique = true;
      } else if (distance == bestDistance && *best != candidate) {
        unique = false;
      }
    }
    return unique ? best : std::nullopt;
  }

  void didYouMean(const Diagnostic& answered, const Place& place) {
    if (!place.word || place.text.empty()) return;
    std::vector<std::string_view> candidates;
    switch (place.word->role) {
      case WordRole::Unknown: {
        for (const CommandEntry& command : commandTable()) candidates.push_back(command.word);
        const LineStart& start = document_.outline.lineStarts[text_.lineIndexOf(place.word->begin)];
        for (const Keyword& keyword : blockKeywords(start.block))
          candidates.push_back(keyword.word);
        break;
      }
      case WordRole::SequenceWord:
        if (isParameterGroup(place.text) || charCodeOf(place.text) != kNoCode) return;
        for (int code = 0; code < kMnemonicCount; ++code) candidates.push_back(mnemonicWord(code));
        break;
      case WordRole::FontReference:
        if (document_.outline.fontNamed(place.text)) return;
        for (const Section* font : document_.outline.fontsBefore(place.word->begin))
          candidates.push_back(font->name);
        break;
      default:
        return;
    }
    // Command words, keywords and control-code names are upper case: a word in lower case is
    // held against them as it would be written.
    const std::string word = place.word->role == WordRole::FontReference ? std::string(place.text)
                                                                         : upperCase(place.text);
    if (const std::optional<std::string> near = nearest(word, candidates))
      replaceWord(answered, place, *near, "Change to " + quotedText(*near));
  }

  // The skeleton of the part a completeness check finds missing, by the check's order, and
  // where it goes.
  enum class Anchor { End, AfterLastFont, AfterScan, AfterGraphics };
  struct Part {
    Anchor anchor;
    std::string_view text;  // "%s": the name of a font, or the scan of a pass
    std::string_view what;
  };
  static constexpr std::array<Part, kCompletenessCheckCount> kParts = {{
      {Anchor::End, "FONT roman\n   WIDTH 12\n", "FONT"},
      {Anchor::AfterLastFont, "INITIAL %s\n", "INITIAL"},
      {Anchor::AfterScan, "PASS N=1 Q=1\n   P1 V=8 S=%s\n", "PASS"},
      {Anchor::End, "GRAPHICS\n   ON ESC * 1 %2d\n   DENSITY 120\n   MAX 960\n", "GRAPHICS"},
      {Anchor::AfterGraphics, "   ON ESC * 1 %2d\n", "GRAPHICS ON"},
      {Anchor::AfterGraphics, "   MAX 960\n", "GRAPHICS MAX"},
      {Anchor::End, "VERTICAL\n   MOVEMENT ESC J %d\n   VMI 216\n   MAX 2376\n", "VERTICAL"},
      {Anchor::End, "ASSIGNMENT standard\n", "ASSIGNMENT"},
  }};

  // The completeness check that the error of `document` is, if it is one.
  static std::optional<std::size_t> missingCheck(const Document& document) {
    for (const Finding& finding : document.report.findings) {
      if (finding.severity != Severity::Error) continue;
      for (std::size_t i = 0; i < kCompletenessCheckCount; ++i) {
        std::string_view message = completenessMessage(i);
        if (message.starts_with(": ")) message.remove_prefix(2);
        if (finding.message == message) return i;
      }
    }
    return std::nullopt;
  }

  const Section* lastSection(std::string_view command) const {
    const Section* last = nullptr;
    for (const Section& section : document_.outline.sections)
      if (section.command == command) last = &section;
    return last;
  }

  // The start of the line after the one that holds `offset`; nothing past the last line.
  std::optional<Position> lineAfter(std::size_t offset) const {
    const std::size_t line = text_.lineIndexOf(offset);
    if (line + 1 >= text_.lineCount()) return std::nullopt;
    return text_.positionOf(text_.lineStart(line + 1));
  }

  TextEdit insertion(const Part& part) const {
    const Section* anchor = part.anchor == Anchor::AfterLastFont   ? lastSection("FONT")
                            : part.anchor == Anchor::AfterScan     ? lastSection("SCAN")
                            : part.anchor == Anchor::AfterGraphics ? lastSection("GRAPHICS")
                                                                   : nullptr;
    const Section* font = lastSection("FONT");
    // Not formatMessage: a skeleton's sequences hold parameter groups such as "%d".
    std::string text(part.text);
    if (const std::size_t name = text.find("%s"); name != std::string::npos)
      text.replace(name, 2,
                   part.anchor == Anchor::AfterScan
                       ? std::string(anchor ? "1" : "0")
                       : quotedText(font ? font->name : "roman", std::string::npos));
    if (anchor)
      if (const std::optional<Position> at = lineAfter(anchor->end)) return {{*at, *at}, text};
    const std::string& all = text_.text();
    if (!all.empty() && all.back() != '\n') text.insert(0, 1, '\n');
    const Position end = text_.positionOf(all.size());
    return {{end, end}, text};
  }

  // What the completeness checks find missing, each part in its place: the checks are made
  // again after each part, until none is missing.
  void missingParts(const Diagnostic& answered) {
    std::optional<std::size_t> check = missingCheck(document_);
    if (!check) return;
    std::vector<TextEdit> edits;
    std::vector<std::string_view> parts;
    std::array<bool, kCompletenessCheckCount> added{};
    while (check && !added[*check]) {
      added[*check] = true;
      TextEdit edit = insertion(kParts[*check]);
      // A second part at the end of a text without a final line feed follows the first.
      if (!edits.empty() && edit.newText.starts_with('\n') && edits.back().range == edit.range)
        edit.newText.erase(0, 1);
      edits.push_back(std::move(edit));
      parts.push_back(kParts[*check].what);
      check =
          missingCheck(openDocument(document_.report.file, 0, applyEdits(document_.utf8, edits)));
    }
    if (check) return;
    std::string title = "Add the missing ";
    for (std::size_t i = 0; i < parts.size(); ++i)
      title += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + std::string(parts[i]);
    offer(answered, std::move(title), std::move(edits));
  }

  const Document& document_;
  const DocumentText& text_;
  std::vector<QuickFix> fixes_;
};

}  // namespace

std::vector<QuickFix> quickFixesOf(const Document& document) {
  return Fixer(document).fixes();
}

std::string applyEdits(std::string_view utf8, const std::vector<TextEdit>& edits) {
  struct Span {
    std::size_t begin, end, index;
  };
  std::vector<Span> spans;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const std::size_t begin = utf8OffsetOf(utf8, edits[i].range.start);
    spans.push_back({begin, std::max(begin, utf8OffsetOf(utf8, edits[i].range.end)), i});
  }
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t at = 0;
  for (const Span& span : spans) {
    if (span.begin < at) continue;  // overlapping: left out
    out.append(utf8.substr(at, span.begin - at));
    out += edits[span.index].newText;
    at = span.end;
  }
  out.append(utf8.substr(at));
  return out;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table of prefixes' distances, for the swap of two neighbours.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

}  // namespace prn::lsp
