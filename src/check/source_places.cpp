#include "check/source_places.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace prn {
namespace {

// The next line of the text into `line`, without its line feed; false when the text ended
// before a line feed (the last line, possibly empty).
bool readLine(DosTextStream& stream, std::string& line) {
  line.clear();
  while (stream.fill()) {
    const char* start = stream.cursor();
    const char* end = stream.limit();
    const void* lineFeed = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
    const char* stop = lineFeed ? static_cast<const char*>(lineFeed) : end;
    line.append(start, stop);
    stream.consume(lineFeed ? stop + 1 : stop);
    if (lineFeed) return true;
  }
  return false;
}

// The offset within the line of its last character that is more than padding, or -1.
std::ptrdiff_t lastContent(const std::string& line) {
  for (std::size_t i = line.size(); i-- > 0;)
    if (line[i] != ' ' && line[i] != '\0') return static_cast<std::ptrdiff_t>(i);
  return -1;
}

struct Line {
  std::string text;
  std::uint64_t start = 0;  // offset of its first character
  std::uint64_t number = 1;
  bool afterBlankOrComment = false;
};

SourcePlace placeIn(const Line& line, std::uint64_t offset) {
  std::uint64_t column = std::min<std::uint64_t>(offset - line.start, line.text.size());
  SourcePlace place;
  place.line = line.number;
  place.column = column + 1;
  place.text = line.text;
  place.afterBlankOrComment = line.afterBlankOrComment;
  place.atNul = column < line.text.size() && line.text[column] == '\0';
  return place;
}

}  // namespace

bool isBlankOrCommentLine(std::string_view line) {
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos || line[first] == ';';
}

std::map<std::uint64_t, SourcePlace> locateOffsets(RawInput& input,
                                                   std::vector<std::uint64_t> offsets) {
  std::sort(offsets.begin(), offsets.end());
  std::map<std::uint64_t, SourcePlace> places;
  DosTextStream stream(input);
  std::size_t next = 0;
  std::uint64_t contentEnd = 0;  // one past the last character that is more than padding
  Line line, previous;
  for (;;) {
    bool endsWithLineFeed = readLine(stream, line.text);
    const std::uint64_t lineEnd = line.start + line.text.size();  // its line feed, or the end
    if (std::ptrdiff_t content = lastContent(line.text); content >= 0)
      contentEnd = line.start + static_cast<std::uint64_t>(content) + 1;
    if (!endsWithLineFeed && line.text.empty() && line.number > 1) {
      // The text ends with a line feed: the end is shown there.
      for (; next < offsets.size(); ++next)
        places[offsets[next]] = placeIn(previous, offsets[next]);
      break;
    }
    for (; next < offsets.size() && (offsets[next] <= lineEnd || !endsWithLineFeed); ++next)
      places[offsets[next]] = placeIn(line, offsets[next]);
    if (!endsWithLineFeed) break;
    previous.text.swap(line.text);
    previous.start = line.start;
    previous.number = line.number;
    previous.afterBlankOrComment = line.afterBlankOrComment;
    line.afterBlankOrComment = isBlankOrCommentLine(previous.text);
    line.start = lineEnd + 1;
    ++line.number;
  }
  for (auto& [offset, place] : places)
    place.contentAfter = contentEnd > 0 && contentEnd - 1 > offset;
  return places;
}

}  // namespace prn
