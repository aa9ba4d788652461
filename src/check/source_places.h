// Places in a description as an editor shows them (line, column and a window of the line's
// text), found while the translation reads the text: each block of the text is seen once, as
// it streams past, and only the windows of the places still wanted are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/reader.h"
#include "platform/text_input.h"

namespace prn {

// How much of a line a report shows on each side of a place: a line longer than this is shown
// as a window around the place.
inline constexpr std::size_t kWindowColumns = 160;

struct SourcePlace {
  std::uint64_t offset = 0;  // in the filtered text (carriage returns dropped)
  std::uint64_t line = 1;    // counted from 1
  std::uint64_t column = 1;  // counted from 1 in characters (bytes): a tab counts as one
  // The line's text before the place, at most kWindowColumns characters of it, and whether
  // that reaches back to the start of the line.
  std::string before;
  bool lineStartShown = true;
  // The text from the place on, at most kWindowColumns characters, without the line feed, and
  // whether that reaches the end of the line.
  std::string after;
  bool lineEndShown = false;
  // Characters of the word that begins at the place, as the reader splits words: 1 for "=",
  // 0 for a line end or the end of the text.
  std::uint64_t wordLength = 0;
  bool firstWordOfLine = false;  // the place is the first character of the line but blanks
  bool atNul = false;            // the character at the place is a NUL
  // A character other than NUL, blank or line feed follows the place in the text taken in.
  bool contentAfter = false;

  // How far the text after the place has been taken in; complete once the window is full or
  // the line ended, and the word's end is known.
  std::uint64_t filledTo = 0;
  bool wordEnded = false;
  bool complete = false;
};

// The line as a report shows it: the whole line, or a window of it with "..." where it is cut,
// and the index of the place's character in that text.
struct SourceExcerpt {
  std::string text;
  std::size_t caret = 0;
};
SourceExcerpt excerptOf(const SourcePlace& place);

// Follows the text of one translation as the reader takes it in: a tap on its stream, and
// the reader whose current token is the place findings ask for.
class SourceTracker final : public TextTap {
 public:
  SourceTracker(DosTextStream& stream, const Reader& reader);
  ~SourceTracker() override;
  SourceTracker(const SourceTracker&) = delete;
  SourceTracker& operator=(const SourceTracker&) = delete;

  // The place of the reader's current token (the end of the text for the empty token there),
  // shared with whoever keeps it; its window fills in as the text streams on.
  std::shared_ptr<const SourcePlace> placeOfToken();

  // The end of the whole text, which is read through to find it.
  std::shared_ptr<const SourcePlace> placeOfTextEnd();

  // After the translation: reads on through the text until every place kept has its window,
  // and, given a NUL's offset, until it is known whether more than NUL bytes, blanks and line
  // ends follow it. Returns that answer (false without an offset).
  bool finish(std::optional<std::uint64_t> nulOffset);

  void blockDone(const char* begin, const char* end, std::uint64_t offset) override;

 private:
  void catchUp();
  void scanSegment(const char* begin, const char* end);
  void scanLines(const char* begin, const char* end);
  std::shared_ptr<SourcePlace> placeAtPoint(char at);
  std::shared_ptr<SourcePlace> placeOfLookahead();
  std::shared_ptr<SourcePlace> placeOfEnd();
  void feedOpenPlaces(const char* begin, const char* end, std::uint64_t offset);
  void closeOpenPlaces(bool lineEnded);
  bool anyPlaceOpen() const;

  // The line that the last line feed taken in ended.
  struct EndedLine {
    std::uint64_t number = 0;
    std::uint64_t length = 0;
    std::string tail;  // its last kWindowColumns characters at most
  };

  DosTextStream& stream_;
  const Reader& reader_;
  std::uint64_t point_ = 0;  // the text before this offset has been taken in
  std::uint64_t line_ = 1;
  std::uint64_t lineStart_ = 0;
  std::optional<std::uint64_t> firstContent_;  // of the current line: its first non-blank
  std::string tail_;    // the current line's last kWindowColumns characters before point_
  int lastTaken_ = -1;  // the character before point_
  EndedLine lastEnded_;
  std::shared_ptr<SourcePlace> anchor_;     // the place of the token last seen
  std::shared_ptr<SourcePlace> lookahead_;  // the place of the character before point_
  std::vector<std::shared_ptr<SourcePlace>> open_;
};

}  // namespace prn
