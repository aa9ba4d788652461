// The framing of the language server protocol: each message a header block with its
// Content-Length, a blank line, then that many bytes of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_input.h"

namespace prn::lsp {

struct Frame {
  enum class Kind {
    Body,           // a message's bytes
    MissingLength,  // a header block without a Content-Length
    BadLength,      // a Content-Length that is no number, or too large to take
    End,            // the input is over
  };
  Kind kind = Kind::End;
  std::string body;
};

// Reads frames from a byte stream. A frame that cannot be taken is reported and passed over:
// the reader goes on at the next header that names a Content-Length.
class FrameReader {
 public:
  // A body above `maxBody` bytes is refused rather than held.
  explicit FrameReader(RawInput& input, std::size_t maxBody = 64u << 20)
      : input_(input), maxBody_(maxBody) {}

  Frame next();

 private:
  bool fill();
  // The next header line without its line end; false at the end of the input.
  bool readLine(std::string& line);
  std::size_t lengthHeaderAt(const std::string& line) const;
  // Passes over bytes up to the next Content-Length header; false when none comes.
  bool passOverBody();

  RawInput& input_;
  std::size_t maxBody_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;  // where the line readLine returned last began
  bool ended_ = false;
  bool resync_ = false;  // a bad header was reported: what follows up to a header is its body
};

// The frame of one message.
std::string frameMessage(std::string_view body);

}  // namespace prn::lsp
