#include "lsp/transport.h"

#include <algorithm>
#include <cctype>

namespace prn::lsp {
namespace {

constexpr std::string_view kLengthHeader = "content-length:";

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of a Content-Length header: digits only, and no more than `max`.
bool parseLength(std::string_view value, std::size_t max, std::size_t& length) {
  const std::size_t start = value.find_first_not_of(" \t");
  const std::size_t end = value.find_last_not_of(" \t");
  if (start == std::string_view::npos) return false;
  value = value.substr(start, end - start + 1);
  length = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    length = length * 10 + static_cast<std::size_t>(c - '0');
    if (length > max) return false;
  }
  return true;
}

// "Name: value", the name a token without blanks.
bool isHeaderLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  return colon != std::string_view::npos && colon > 0 &&
         line.substr(0, colon).find_first_of(" \t") == std::string_view::npos;
}

}  // namespace

bool FrameReader::fill() {
  if (ended_) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  char chunk[64 * 1024];
  const std::ptrdiff_t count = input_.readSome(chunk, sizeof chunk);
  if (count <= 0) {
    ended_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(count));
  return true;
}

bool FrameReader::readLine(std::string& line) {
  for (;;) {
    lineStart_ = pos_;
    const std::size_t lineFeed = buffer_.find('\n', pos_);
    if (lineFeed != std::string::npos) {
      std::size_t end = lineFeed;
      if (end > pos_ && buffer_[end - 1] == '\r') --end;
      line.assign(buffer_, pos_, end - pos_);
      pos_ = lineFeed + 1;
      return true;
    }
    if (!fill()) {
      lineStart_ = pos_;
      if (pos_ == buffer_.size()) return false;
      line.assign(buffer_, pos_, std::string::npos);  // a last line without its end
      pos_ = buffer_.size();
      return true;
    }
  }
}

std::size_t FrameReader::lengthHeaderAt(const std::string& line) const {
  return lowerCase(line).find(kLengthHeader);
}

bool FrameReader::passOverBody() {
  std::string line;
  while (readLine(line)) {
    const std::size_t at = lengthHeaderAt(line);
    if (at != std::string::npos) {
      pos_ = lineStart_ + at;  // the header is read afresh
      return true;
    }
  }
  return false;
}

Frame FrameReader::next() {
  if (resync_) {
    resync_ = false;
    if (!passOverBody()) return {};
  }
  bool sawHeader = false, lengthGiven = false, lengthGood = false;
  std::size_t length = 0;
  std::string line;
  for (;;) {
    if (!readLine(line)) return {sawHeader ? Frame::Kind::MissingLength : Frame::Kind::End, {}};
    if (line.empty()) {
      if (sawHeader) break;
      continue;  // blank lines between messages
    }
    const std::size_t at = lengthHeaderAt(line);
    if (at != std::string::npos && at > 0) {
      // Bytes, then a header on the same line: the bytes were a message without its header.
      pos_ = lineStart_ + at;
      return {Frame::Kind::MissingLength, {}};
    }
    if (!isHeaderLine(line)) {
      // A message without its header: passed over up to the next header.
      resync_ = true;
      return {Frame::Kind::MissingLength, {}};
    }
    sawHeader = true;
    if (at == 0) {
      lengthGiven = true;
      lengthGood =
          parseLength(std::string_view(line).substr(kLengthHeader.size()), maxBody_, length);
    }
  }
  if (!lengthGiven || !lengthGood) {
    resync_ = true;  // what follows is a body of unknown length
    return {lengthGiven ? Frame::Kind::BadLength : Frame::Kind::MissingLength, {}};
  }
  while (buffer_.size() - pos_ < length)
    if (!fill()) break;
  const std::size_t taken = std::min(length, buffer_.size() - pos_);
  Frame frame{Frame::Kind::Body, buffer_.substr(pos_, taken)};
  pos_ += taken;
  return frame;
}

std::string frameMessage(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

}  // namespace prn::lsp
