// An editor's text (UTF-8, with positions counted in UTF-16 units) as the description the
// translator reads (code page 866 bytes), and the places of each in the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prn::lsp {

// A place in the editor's text: a line from 0 and a character in UTF-16 units from 0.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t character = 0;

  friend bool operator==(const Position&, const Position&) = default;
};

struct Range {
  Position start, end;

  friend bool operator==(const Range&, const Range&) = default;
};

// A character of the editor's text that code page 866 cannot hold, and where it stands: the
// first of its line, with how many more the line holds.
struct Unmappable {
  char32_t character;
  Range range;
  std::uint64_t moreOnLine = 0;
};

class DocumentText {
 public:
  explicit DocumentText(std::string_view utf8);

  // The description as a file would hold it: code page 866 bytes, carriage returns and all;
  // a character with no code page 866 form stands as "?".
  const std::string& description() const { return description_; }
  // What the translator reads of it: carriage returns dropped, nothing from a Ctrl-Z on.
  const std::string& text() const { return text_; }
  // One a line, for as many lines as a report shows warnings; the lines past those are counted.
  const std::vector<Unmappable>& unmappable() const { return unmappable_; }
  std::uint64_t unmappableLeftOut() const { return unmappableLeftOut_; }

  // The editor's place of offset `offset` of text() (its end included).
  Position positionOf(std::size_t offset) const;
  // The offset of text() at line `line` (from 1) and column `column` (from 1, in bytes), as
  // the checker reports them; past the end of a line or of the text, the end of it.
  std::size_t offsetOf(std::uint64_t line, std::uint64_t column) const;
  // The offset of text() at an editor's position; nothing when the position lies past the
  // last line. A character past the end of its line is the end of the line.
  std::optional<std::size_t> offsetAt(Position position) const;

  // The lines of text(): [start, end) offsets, without their line feeds.
  std::size_t lineCount() const { return lineStarts_.size(); }
  std::size_t lineStart(std::size_t index) const { return lineStarts_[index]; }
  std::size_t lineEnd(std::size_t index) const;
  // The line that holds offset `offset`.
  std::size_t lineIndexOf(std::size_t offset) const;

 private:
  void noteUnmappable(char32_t character, Range range);

  std::string description_;
  std::string text_;
  // The editor's place of each byte of text_ and of its end, kept where it is not the place
  // of the byte before and one character on: once a line, mostly, not once a byte.
  struct Checkpoint {
    std::size_t offset;
    Position place;
  };
  void addPlace(Position place);
  // The places of `count` characters (1 or more) of one line from `first` on.
  void addPlaces(Position first, std::size_t count);
  Position placeAt(std::size_t offset) const;
  std::vector<Checkpoint> checkpoints_;
  std::size_t placeCount_ = 0;
  std::vector<std::size_t> lineStarts_;
  std::vector<Unmappable> unmappable_;
  std::uint64_t unmappableLeftOut_ = 0;
  std::uint32_t editorLines_ = 1;
};

}  // namespace prn::lsp
