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
  // The part up to point_ was taken in already, when a finding asked for its place.
  scanSegment(begin + (point_ - offset), end);
  // The block is about to be read over: keep what may still be asked of it.
  const std::uint64_t token = reader_.tokenOffset();
  if (token >= offset && !(anchor_ && anchor_->offset == token))
    if (const Mark* mark = findMarkOfToken(token)) anchor_ = placeOf(*mark);
  if (lookahead_ && lookahead_->offset >= offset) lookaheadPlace_ = placeOf(*lookahead_);
  if (endedLine_ > 0 && endedLineFeed_ >= offset)
    endedTail_ = textBefore(endedLineFeed_, endedStart_);
  carry_ = textBefore(point_, lineStart_);
}

// Takes in what the reader has read of the current block.
void SourceTracker::catchUp() {
  const char* begin = stream_.blockBegin();
  scanSegment(begin + (point_ - stream_.offsetAt(begin)), stream_.cursor());
}

void SourceTracker::scanSegment(const char* begin, const char* end) {
  if (begin >= end) return;
  const std::uint64_t offset = point_;
  const std::uint64_t token = reader_.tokenOffset();
  // The lookahead became the token before the reader read on.
  if (lookahead_ && lookahead_->offset == token && !(token_ && token_->offset == token))
    token_ = lookahead_;
  if (token >= point_ && token - point_ < static_cast<std::uint64_t>(end - begin)) {
    const char* at = begin + (token - point_);
    scanLines(begin, at);
    token_ = markAtPoint(*at);
    scanLines(at, end);
  } else {
    scanLines(begin, end);
  }
  // Only the last character of more than padding matters, so the search runs backwards.
  for (const char* p = end; p != begin;)
    if (isContent(*--p)) {
      lastContent_ = offset + static_cast<std::uint64_t>(p - begin);
      break;
    }
  // The character the reader read last may begin its next token.
  if (end[-1] == ' ')
    lookahead_.reset();
  else
    lookahead_ = markOfLast(end[-1]);
  feedOpenPlaces(begin, end, offset);
}

// Counts lines and finds each line's first non-blank; point_ is the offset of `begin`.
void SourceTracker::scanLines(const char* begin, const char* end) {
  if (begin == end) return;
  const char* p = begin;
  for (;;) {
    if (!firstContent_) {
      const char* q = p;
      while (q != end && *q == ' ') ++q;
      if (q != end && *q != '\n') firstContent_ = point_ + static_cast<std::uint64_t>(q - begin);
    }
    const char* lineFeed =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!lineFeed) break;
    endedLine_ = line_++;
    endedStart_ = lineStart_;
    endedLineFeed_ = point_ + static_cast<std::uint64_t>(lineFeed - begin);
    lineStart_ = endedLineFeed_ + 1;
    firstContent_.reset();
    p = lineFeed + 1;
  }
  point_ += static_cast<std::uint64_t>(end - begin);
}

// The character `at`, which stands at point_, not yet taken in.
SourceTracker::Mark SourceTracker::markAtPoint(char at) const {
  return {point_, line_, lineStart_, !firstContent_ && at != ' ' && at != '\n', at};
}

// The character `last`, the one before point_.
SourceTracker::Mark SourceTracker::markOfLast(char last) const {
  if (last == '\n') return {point_ - 1, endedLine_, endedStart_, false, last};
  return {point_ - 1, line_, lineStart_, firstContent_ == point_ - 1, last};
}

// The line's text before `offset`, at most kWindowColumns characters of it; the offset lies
// in the block at hand or at its start.
std::string SourceTracker::textBefore(std::uint64_t offset, std::uint64_t lineStart) const {
  const std::uint64_t block = blockOffset();
  std::uint64_t from = std::max(lineStart, offset > kWindowColumns ? offset - kWindowColumns : 0);
  std::string text;
  if (from < block) {
    // Before the block, the line's last characters are those the carry kept.
    const std::size_t count = std::min<std::size_t>(block - from, carry_.size());
    text.assign(carry_, carry_.size() - count, count);
    from = block;
  }
  if (offset > from)
    text.append(stream_.blockBegin() + (from - block), static_cast<std::size_t>(offset - from));
  return text;
}

// The place of a mark in the block at hand, with what the text after it brought so far.
SourceTracker::PlacePtr SourceTracker::placeOf(const Mark& mark) {
  auto place = std::make_shared<SourcePlace>();
  place->offset = mark.offset;
  place->line = mark.line;
  place->column = mark.offset - mark.lineStart + 1;
  place->before = textBefore(mark.offset, mark.lineStart);
  place->lineStartShown = mark.offset - mark.lineStart <= kWindowColumns;
  place->firstWordOfLine = mark.firstWordOfLine;
  place->atNul = mark.at == '\0';
  place->filledTo = mark.offset;
  open_.push_back(place);
  const std::uint64_t block = blockOffset();
  const char* begin = stream_.blockBegin();
  feedOpenPlaces(begin + (mark.offset - block), begin + (point_ - block), mark.offset);
  return place;
}

const SourceTracker::Mark* SourceTracker::findMarkOfToken(std::uint64_t token) const {
  if (token_ && token_->offset == token) return &*token_;
  if (lookahead_ && lookahead_->offset == token) return &*lookahead_;
  return nullptr;
}

SourceTracker::PlacePtr SourceTracker::findPlaceOfToken(std::uint64_t token) {
  if (anchor_ && anchor_->offset == token) return anchor_;
  if (lookaheadPlace_ && lookaheadPlace_->offset == token) return anchor_ = lookaheadPlace_;
  if (const Mark* mark = findMarkOfToken(token); mark && token >= blockOffset())
    return anchor_ = placeOf(*mark);
  return nullptr;
}

// The end of the text: after its last line, or on its last line feed when it ends with one,
// so that the end is shown on the last line rather than on an empty line after it.
SourceTracker::PlacePtr SourceTracker::placeOfEnd() {
  auto place = std::make_shared<SourcePlace>();
  place->offset = point_;
  place->filledTo = point_;
  place->lineEndShown = place->complete = true;
  const bool onLineFeed = point_ == lineStart_ && line_ > 1;
  const std::uint64_t end = onLineFeed ? endedLineFeed_ : point_;
  const std::uint64_t start = onLineFeed ? endedStart_ : lineStart_;
  place->line = onLineFeed ? endedLine_ : line_;
  place->column = end - start + 1;
  place->before = !onLineFeed || end >= blockOffset() ? textBefore(end, start) : endedTail_;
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
  catchUp();
  const std::uint64_t token = reader_.tokenOffset();
  if (PlacePtr place = findPlaceOfToken(token)) {
    place->wordLength = lengthOfToken();
    return place;
  }
  // The empty token of the end stands after everything the reader took in.
  if (token >= point_) return placeOfEnd();
  // Every token is marked when the text passes it or is the lookahead, so this is no place
  // the reader can be at; a place without a line says so rather than a wrong one.
  auto unknown = std::make_shared<SourcePlace>();
  unknown->offset = token;
  unknown->line = 0;
  unknown->complete = true;
  return unknown;
}

void SourceTracker::feedOpenPlaces(const char* begin, const char* end, std::uint64_t offset) {
  const std::uint64_t endOffset = offset + static_cast<std::uint64_t>(end - begin);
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
    return !place->complete &&
           place.use_count() > 1 + (place == anchor_) + (place == lookaheadPlace_);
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
  catchUp();
  while (stream_.fill()) {
    stream_.consume(stream_.limit());
    catchUp();
  }
  return placeOfEnd();
}

bool SourceTracker::finish(std::optional<std::uint64_t> nulOffset) {
  catchUp();
  bool content = nulOffset && lastContent_ > *nulOffset;
  while (anyPlaceOpen() || (nulOffset && !content)) {
    if (!stream_.fill()) break;
    const char* from = stream_.cursor();
    const char* to = stream_.limit();
    if (nulOffset && !content) content = std::any_of(from, to, isContent);
    stream_.consume(to);
    catchUp();
  }
  closeOpenPlaces(!stream_.failed());
  return content;
}

}  // namespace prn
