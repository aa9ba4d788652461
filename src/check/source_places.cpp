#include "check/source_places.h"

#include <algorithm>
#include <cstring>

namespace prn {
namespace {

// Keeps the last kWindowColumns characters of `tail` followed by [begin, end).
void appendTail(std::string& tail, const char* begin, const char* end) {
  const std::size_t size = static_cast<std::size_t>(end - begin);
  if (size >= kWindowColumns) {
    tail.assign(end - kWindowColumns, end);
    return;
  }
  tail.append(begin, end);
  if (tail.size() > kWindowColumns) tail.erase(0, tail.size() - kWindowColumns);
}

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

void SourceTracker::blockDone(const char* begin, const char* end, std::uint64_t offset) {
  // The part up to point_ was taken in already, when a finding asked for its place.
  scanSegment(begin + (point_ - offset), end);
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
  if (lookahead_ && lookahead_->offset == token) anchor_ = lookahead_;
  // The token's place is taken when the text passes it, with the line's text before it.
  if (token >= point_ && token - point_ < static_cast<std::uint64_t>(end - begin) &&
      !(anchor_ && anchor_->offset == token)) {
    const char* at = begin + (token - point_);
    scanLines(begin, at);
    anchor_ = placeAtPoint(*at);
    open_.push_back(anchor_);
    scanLines(at, end);
  } else {
    scanLines(begin, end);
  }
  // The character the reader read last may begin its next token, whose place is taken now,
  // before the text moves on.
  lookahead_ = end[-1] == ' ' ? nullptr : placeOfLookahead();
  feedOpenPlaces(begin, end, offset);
}

// Counts lines and keeps the current line's tail; point_ is the offset of `begin`.
void SourceTracker::scanLines(const char* begin, const char* end) {
  if (begin == end) return;
  const char* p = begin;
  const char* lineBegin = nullptr;  // of the current line, when it began in here
  const char* lastLineFeed = nullptr;
  const char* lastLineBegin = nullptr;  // of the line that lastLineFeed ended
  for (;;) {
    if (!firstContent_) {
      const char* q = p;
      while (q != end && *q == ' ') ++q;
      if (q != end && *q != '\n') firstContent_ = point_ + static_cast<std::uint64_t>(q - begin);
    }
    const char* lineFeed =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!lineFeed) break;
    lastLineFeed = lineFeed;
    lastLineBegin = lineBegin;
    lastEnded_.number = line_++;
    p = lineBegin = lineFeed + 1;
    firstContent_.reset();
  }
  if (lastLineFeed) {
    const std::uint64_t lineFeedOffset = point_ + static_cast<std::uint64_t>(lastLineFeed - begin);
    if (lastLineBegin) {
      lastEnded_.tail.clear();
      appendTail(lastEnded_.tail, lastLineBegin, lastLineFeed);
    } else {
      // The line began before this segment, and tail_ holds its end so far.
      appendTail(tail_, begin, lastLineFeed);
      lastEnded_.tail.swap(tail_);
    }
    const std::uint64_t endedStart =
        lastLineBegin ? point_ + static_cast<std::uint64_t>(lastLineBegin - begin) : lineStart_;
    lastEnded_.length = lineFeedOffset - endedStart;
    tail_.clear();
    lineStart_ = lineFeedOffset + 1;
    appendTail(tail_, p, end);
  } else {
    appendTail(tail_, begin, end);
  }
  point_ += static_cast<std::uint64_t>(end - begin);
  lastTaken_ = static_cast<unsigned char>(end[-1]);
}

// The place of the character `at`, which stands at point_, not yet taken in.
std::shared_ptr<SourcePlace> SourceTracker::placeAtPoint(char at) {
  auto place = std::make_shared<SourcePlace>();
  place->offset = point_;
  place->line = line_;
  place->column = point_ - lineStart_ + 1;
  place->before = tail_;
  place->lineStartShown = point_ - lineStart_ <= kWindowColumns;
  place->firstWordOfLine = !firstContent_ && at != ' ' && at != '\n';
  place->atNul = at == '\0';
  place->filledTo = point_;
  return place;
}

// The place of the character before point_: the reader's lookahead, where the next token
// begins, taken in before the reader made a token of it.
std::shared_ptr<SourcePlace> SourceTracker::placeOfLookahead() {
  auto place = std::make_shared<SourcePlace>();
  place->offset = point_ - 1;
  place->filledTo = point_;
  if (lastTaken_ == '\n') {
    place->line = lastEnded_.number;
    place->column = lastEnded_.length + 1;
    place->before = lastEnded_.tail;
    place->lineStartShown = lastEnded_.length <= kWindowColumns;
    place->lineEndShown = place->wordEnded = place->complete = true;
    return place;
  }
  const char at = static_cast<char>(lastTaken_);
  place->line = line_;
  place->column = point_ - 1 - lineStart_ + 1;
  place->before.assign(tail_, 0, tail_.empty() ? 0 : tail_.size() - 1);
  place->lineStartShown = point_ - 1 - lineStart_ <= kWindowColumns;
  place->firstWordOfLine = firstContent_ == point_ - 1;
  place->atNul = at == '\0';
  place->after.assign(1, at);
  place->wordLength = 1;
  place->wordEnded = at == '=';
  open_.push_back(place);
  return place;
}

// The end of the text: after its last line, or on its last line feed when it ends with one,
// so that the end is shown on the last line rather than on an empty line after it.
std::shared_ptr<SourcePlace> SourceTracker::placeOfEnd() {
  auto place = std::make_shared<SourcePlace>();
  place->offset = point_;
  place->filledTo = point_;
  place->lineEndShown = place->wordEnded = place->complete = true;
  if (point_ == lineStart_ && line_ > 1) {
    place->line = lastEnded_.number;
    place->column = lastEnded_.length + 1;
    place->before = lastEnded_.tail;
    place->lineStartShown = lastEnded_.length <= kWindowColumns;
  } else {
    place->line = line_;
    place->column = point_ - lineStart_ + 1;
    place->before = tail_;
    place->lineStartShown = point_ - lineStart_ <= kWindowColumns;
  }
  return place;
}

std::shared_ptr<const SourcePlace> SourceTracker::placeOfToken() {
  catchUp();
  const std::uint64_t token = reader_.tokenOffset();
  if (anchor_ && anchor_->offset == token) return anchor_;
  if (lookahead_ && lookahead_->offset == token) return anchor_ = lookahead_;
  // The empty token of the end stands after everything the reader took in.
  if (token >= point_) return placeOfEnd();
  // Every token is taken when the text passes it or is the lookahead, so this is no place
  // the reader can be at; a place without a line says so rather than a wrong one.
  auto unknown = std::make_shared<SourcePlace>();
  unknown->offset = token;
  unknown->line = 0;
  unknown->complete = true;
  return unknown;
}

void SourceTracker::feedOpenPlaces(const char* begin, const char* end, std::uint64_t offset) {
  const std::uint64_t endOffset = offset + static_cast<std::uint64_t>(end - begin);
  for (const std::shared_ptr<SourcePlace>& place : open_) {
    if (place->complete || place->filledTo < offset || place->filledTo >= endOffset) continue;
    const char* p = begin + (place->filledTo - offset);
    for (; p != end; ++p) {
      const char c = *p;
      if (c == '\n') {
        place->lineEndShown = place->wordEnded = place->complete = true;
        break;
      }
      const bool own = offset + static_cast<std::uint64_t>(p - begin) == place->offset;
      if (!own && isContent(c)) place->contentAfter = true;
      if (!place->wordEnded) {
        if (c == '=') {
          if (own) ++place->wordLength;
          place->wordEnded = true;
        } else if (c == ' ') {
          place->wordEnded = true;
        } else {
          ++place->wordLength;
        }
      }
      if (place->after.size() < kWindowColumns) {
        place->after += c;
      } else if (place->wordEnded) {
        place->complete = true;
        break;
      }
    }
    place->filledTo = offset + static_cast<std::uint64_t>(p - begin);
  }
  // A place nobody holds any more is no longer wanted.
  std::erase_if(open_, [](const std::shared_ptr<SourcePlace>& place) {
    return place->complete || place.use_count() == 1;
  });
}

bool SourceTracker::anyPlaceOpen() const {
  return std::any_of(open_.begin(), open_.end(), [&](const std::shared_ptr<SourcePlace>& place) {
    return !place->complete && place.use_count() > 1 + (place == anchor_) + (place == lookahead_);
  });
}

// The text ends here; `lineEnded` is false when reading it failed, so the lines it cut short
// are shown as cut.
void SourceTracker::closeOpenPlaces(bool lineEnded) {
  for (const std::shared_ptr<SourcePlace>& place : open_) {
    if (place->complete) continue;
    place->lineEndShown = lineEnded;
    place->wordEnded = place->complete = true;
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
  bool content = false;
  if (nulOffset) {
    // What the reader took in after the NUL has passed through its place.
    if (anchor_ && anchor_->offset == *nulOffset) content = anchor_->contentAfter;
  }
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
