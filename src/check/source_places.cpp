#include "check/source_places.h"

#include <algorithm>
#include <cstring>

namespace prn {
namespace {

// A character of more than padding: what a NUL that ends the description would hide.
bool isContent(char c) {
  return c != '\0' && c != ' ' && c != '\n';
}

}  // namespace

SourceExcerpt excerptOf(const SourcePlace& place) {
  const std::string& before = place.before;
  const std::string& after = place.after;
  if (place.lineStartShown && place.lineEndShown && before.size() + after.size() <= kWindowColumns)
    return {before + after, before.size()};
  // Half the window on each side, or more on one side where the other is short.
  const std::size_t shownBefore =
      std::min(before.size(), std::max(kWindowColumns / 2, kWindowColumns - after.size()));
  const std::size_t shownAfter = std::min(after.size(), kWindowColumns - shownBefore);
  const bool cutBefore = !place.lineStartShown || shownBefore < before.size();
  const bool cutAfter = !place.lineEndShown || shownAfter < after.size();
  constexpr std::string_view kCut = "...";
  SourceExcerpt excerpt;
  if (cutBefore) excerpt.text = kCut;
  excerpt.text.append(before, before.size() - shownBefore, shownBefore);
  excerpt.caret = excerpt.text.size();
  excerpt.text.append(after, 0, shownAfter);
  if (cutAfter) excerpt.text += kCut;
  return excerpt;
}

SourceTracker::SourceTracker(DosTextStream& stream, const Reader& reader)
    : stream_(stream), reader_(reader) {
  stream_.setTap(this);
}

SourceTracker::~SourceTracker() {
  stream_.setTap(nullptr);
}

// The offset of the block at hand: the one being done within blockDone, else the current one.
std::uint64_t SourceTracker::blockOffset() const {
  return stream_.offsetAt(stream_.blockBegin());
}

void SourceTracker::blockDone(const char* begin, const char* end, std::uint64_t offset) {
  // The block is about to be read over: the reader's token in it may still be asked for.
  if (tokenInBlock() && !(anchor_ && anchor_->offset == reader_.tokenOffset()))
    anchor_ = placeOfReaderToken();
  feedOpenPlaces();
  // Only the last character of more than padding matters, so the search runs backwards.
  for (const char* p = end; p != begin;)
    if (isContent(*--p)) {
      lastContent_ = offset + static_cast<std::uint64_t>(p - begin);
      break;
    }
  // One more than a window, for the window before the line feed that ends the text.
  constexpr std::size_t kCarried = kWindowColumns + 1;
  if (static_cast<std::size_t>(end - begin) >= kCarried) {
    carry_.assign(end - kCarried, end);
  } else {
    carry_.append(begin, end);
    if (carry_.size() > kCarried) carry_.erase(0, carry_.size() - kCarried);
  }
}

// The line's text before `offset`, at most kWindowColumns characters of it; the offset lies
// in the block at hand, or on the character just before it.
std::string SourceTracker::textBefore(std::uint64_t offset, std::uint64_t lineStart) const {
  const std::uint64_t block = blockOffset();
  std::uint64_t from = std::max(lineStart, offset > kWindowColumns ? offset - kWindowColumns : 0);
  std::string text;
  if (from < block) {
    // Before the block, the text is what the carry kept: the characters just before it.
    const std::uint64_t to = std::min(offset, block);
    text.assign(carry_, carry_.size() - static_cast<std::size_t>(block - from),
                static_cast<std::size_t>(to - from));
    from = to;
  }
  if (offset > from)
    text.append(stream_.blockBegin() + (from - block), static_cast<std::size_t>(offset - from));
  return text;
}

// The place of a character in the block at hand, with the text after it that the block holds.
SourceTracker::PlacePtr SourceTracker::placeOf(std::uint64_t offset, std::uint64_t line,
                                               std::uint64_t lineStart, bool firstWordOfLine) {
  auto place = std::make_shared<SourcePlace>();
  place->offset = offset;
  place->line = line;
  place->column = offset - lineStart + 1;
  place->before = textBefore(offset, lineStart);
  place->lineStartShown = offset - lineStart <= kWindowColumns;
  place->firstWordOfLine = firstWordOfLine;
  place->atNul = stream_.blockBegin()[offset - blockOffset()] == '\0';
  place->filledTo = offset;
  open_.push_back(place);
  feedOpenPlaces();
  return place;
}

SourceTracker::PlacePtr SourceTracker::placeOfReaderToken() {
  return placeOf(reader_.tokenOffset(), reader_.tokenLine(), reader_.tokenLineStart(),
                 reader_.firstWordOfLine());
}

bool SourceTracker::tokenInBlock() const {
  const std::uint64_t token = reader_.tokenOffset();
  return token >= blockOffset() && token < stream_.offsetAt(stream_.limit());
}

void SourceTracker::LineCount::count(const char* begin, const char* end) {
  for (const char* p = begin;;) {
    const char* lineFeed =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!lineFeed) break;
    endedLine = line++;
    endedStart = start;
    start = offset + static_cast<std::uint64_t>(lineFeed - begin) + 1;
    p = lineFeed + 1;
  }
  offset += static_cast<std::uint64_t>(end - begin);
}

// The lines up to the stream's cursor: the reader's count, and the line feed it took in last
// when that is no token yet.
SourceTracker::LineCount SourceTracker::linesToCursor() const {
  LineCount lines;
  lines.offset = stream_.offset() - (reader_.lastChar() == '\n' ? 1 : 0);
  lines.line = reader_.nextLine();
  lines.start = reader_.nextLineStart();
  // That line feed may end a block the stream has let go of, the cursor at the next one.
  const std::uint64_t block = blockOffset();
  if (lines.offset < block) {
    static constexpr char kLineFeed = '\n';
    lines.count(&kLineFeed, &kLineFeed + 1);
  }
  lines.count(stream_.blockBegin() + (lines.offset - block), stream_.cursor());
  return lines;
}

// The end of the text: after its last line, or on its last line feed when it ends with one,
// so that the end is shown on the last line rather than on an empty line after it.
SourceTracker::PlacePtr SourceTracker::placeOfEnd(const LineCount& lines) const {
  auto place = std::make_shared<SourcePlace>();
  place->offset = lines.offset;
  place->filledTo = lines.offset;
  place->lineEndShown = place->complete = true;
  std::uint64_t end = lines.offset, start = lines.start;
  place->line = lines.line;
  if (lines.start == lines.offset && lines.line > 1) {
    end = lines.offset - 1;
    if (lines.endedLine > 0) {
      place->line = lines.endedLine;
      start = lines.endedStart;
    } else if (anchor_ && anchor_->offset == end) {
      // The reader counted that line feed as its token, whose place was made with its block.
      place->line = anchor_->line;
      start = end - (anchor_->column - 1);
    } else {
      place->line = 0;  // no place the reader can be at: no line rather than a wrong one
      return place;
    }
  }
  place->column = end - start + 1;
  place->before = textBefore(end, start);
  place->lineStartShown = end - start <= kWindowColumns;
  return place;
}

std::uint64_t SourceTracker::lineOfToken() const {
  // The end of the text is shown on its last line, not on the empty line after a last line feed.
  const bool textEnd = reader_.atEmpty() && reader_.tokenOffset() == stream_.offset();
  const bool afterLineFeed =
      reader_.tokenLineStart() == reader_.tokenOffset() && reader_.tokenLine() > 1;
  return textEnd && afterLineFeed ? reader_.tokenLine() - 1 : reader_.tokenLine();
}

// The length of the reader's current token in the text: a word ends at the separator the
// reader stopped at, which is the character it read last.
std::uint64_t SourceTracker::lengthOfToken() const {
  if (reader_.atEndOfLine()) return 0;
  if (reader_.tokenIs("=")) return 1;
  const std::uint64_t token = reader_.tokenOffset();
  const std::uint64_t read = stream_.offset();
  const std::uint64_t end = reader_.lastChar() == DosTextStream::kEnd ? read : read - 1;
  return end > token ? end - token : 0;
}

std::shared_ptr<const SourcePlace> SourceTracker::placeOfToken() {
  const std::uint64_t token = reader_.tokenOffset();
  if (!(anchor_ && anchor_->offset == token)) {
    // The empty token of the end stands after everything the reader took in.
    if (token >= stream_.offset()) return placeOfEnd(linesToCursor());
    if (!tokenInBlock()) {
      // A token's place is made before its block is read over, so this is no place the
      // reader can be at; a place without a line says so rather than a wrong one.
      auto unknown = std::make_shared<SourcePlace>();
      unknown->offset = token;
      unknown->line = 0;
      unknown->complete = true;
      return unknown;
    }
    anchor_ = placeOfReaderToken();
  }
  anchor_->wordLength = lengthOfToken();
  return anchor_;
}

// Takes the block at hand into the windows after the places still open.
void SourceTracker::feedOpenPlaces() {
  const char* begin = stream_.blockBegin();
  const char* end = stream_.limit();
  const std::uint64_t offset = blockOffset();
  const std::uint64_t endOffset = stream_.offsetAt(end);
  for (const PlacePtr& place : open_) {
    if (place->complete || place->filledTo < offset || place->filledTo >= endOffset) continue;
    // The window after the place: up to the end of its line, at most kWindowColumns.
    const char* from = begin + (place->filledTo - offset);
    const std::size_t room =
        std::min(kWindowColumns - place->after.size(), static_cast<std::size_t>(end - from));
    const char* lineFeed = static_cast<const char*>(std::memchr(from, '\n', room));
    const char* to = lineFeed ? lineFeed : from + room;
    place->after.append(from, to);
    place->filledTo = offset + static_cast<std::uint64_t>(to - begin);
    place->lineEndShown = lineFeed != nullptr;
    place->complete = place->lineEndShown || place->after.size() == kWindowColumns;
  }
  // A place nobody holds any more is no longer wanted.
  std::erase_if(open_,
                [](const PlacePtr& place) { return place->complete || place.use_count() == 1; });
}

bool SourceTracker::anyPlaceOpen() const {
  return std::any_of(open_.begin(), open_.end(), [&](const PlacePtr& place) {
    return !place->complete && place.use_count() > 1 + (place == anchor_);
  });
}

// The text ends here; `lineEnded` is false when reading it failed, so the lines it cut short
// are shown as cut.
void SourceTracker::closeOpenPlaces(bool lineEnded) {
  for (const PlacePtr& place : open_) {
    if (place->complete) continue;
    place->lineEndShown = lineEnded;
    place->complete = true;
  }
  open_.clear();
}

std::shared_ptr<const SourcePlace> SourceTracker::placeOfTextEnd() {
  LineCount lines = linesToCursor();
  while (stream_.fill()) {
    lines.count(stream_.cursor(), stream_.limit());
    stream_.consume(stream_.limit());
  }
  return placeOfEnd(lines);
}

bool SourceTracker::finish(std::optional<std::uint64_t> nulOffset) {
  bool content = false;
  if (nulOffset) {
    // What the reader took in after the NUL: the blocks done, then the block at hand.
    const std::uint64_t block = blockOffset();
    const char* from = stream_.blockBegin() + (std::max(*nulOffset + 1, block) - block);
    content = lastContent_ > *nulOffset || std::any_of(from, stream_.cursor(), isContent);
  }
  while (anyPlaceOpen() || (nulOffset && !content)) {
    if (!stream_.fill()) break;
    const char* from = stream_.cursor();
    const char* to = stream_.limit();
    if (nulOffset && !content) content = std::any_of(from, to, isContent);
    stream_.consume(to);
    feedOpenPlaces();
  }
  closeOpenPlaces(!stream_.failed());
  return content;
}

}  // namespace prn
