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
  // Characters of the token that begins at the place, as the reader split it (a word before
  // any cut): 1 for "=", 0 for a line end or the end of the text.
  std::uint64_t wordLength = 0;
  bool firstWordOfLine = false;  // the place is the first character of the line but blanks
  bool atNul = false;            // the character at the place is a NUL

  // How far the text after the place has been taken in; complete once the window is full or
  // the line ended.
  std::uint64_t filledTo = 0;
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
// the reader whose current token is the place findings ask for. The reader counts the lines;
// the tracker keeps only the text a window needs once its block is gone: the last characters
// before the block at hand, and the windows of places still taking in the text after them.
class SourceTracker final : public TextTap {
 public:
  SourceTracker(DosTextStream& stream, const Reader& reader);
  ~SourceTracker() override;
  SourceTracker(const SourceTracker&) = delete;
  SourceTracker& operator=(const SourceTracker&) = delete;

  // The line of the reader's current token, as the reader counts it, without making its place.
  std::uint64_t lineOfToken() const;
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
  using PlacePtr = std::shared_ptr<SourcePlace>;
  // Lines counted up to `offset`, and the line the last line feed counted ended (0: none).
  struct LineCount {
    std::uint64_t offset = 0;
    std::uint64_t line = 1, start = 0;
    std::uint64_t endedLine = 0, endedStart = 0;
    // Counts on through [begin, end), which starts at `offset`.
    void count(const char* begin, const char* end);
  };

  std::uint64_t blockOffset() const;
  std::string textBefore(std::uint64_t offset, std::uint64_t lineStart) const;
  PlacePtr placeOf(std::uint64_t offset, std::uint64_t line, std::uint64_t lineStart,
                   bool firstWordOfLine);
  PlacePtr placeOfReaderToken();
  bool tokenInBlock() const;
  LineCount linesToCursor() const;
  PlacePtr placeOfEnd(const LineCount& lines) const;
  std::uint64_t lengthOfToken() const;
  void feedOpenPlaces();
  void closeOpenPlaces(bool lineEnded);
  bool anyPlaceOpen() const;

  DosTextStream& stream_;
  const Reader& reader_;
  // The last characters before the block at hand, enough for the window before a place at
  // its start or on the line feed just before it.
  std::string carry_;
  PlacePtr anchor_;                           // the place of the reader's token, once made
  std::vector<PlacePtr> open_;                // places still taking in the text after them
  std::optional<std::uint64_t> lastContent_;  // of the last character but NUL, blank, line feed
};

}  // namespace prn
