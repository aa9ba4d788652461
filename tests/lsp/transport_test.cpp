/*
 * Feeds byte strings through a FrameReader and checks which frames come out, for good and
 * malformed input. framesOf reads until the End frame and has describe turn each frame before it
 * into a short text, so an expected result is a plain list of strings.
 */
#include "lsp/transport.h"

#include <gtest/gtest.h>

namespace prn::lsp {
namespace {

std::string describe(const Frame& frame) {
  switch (frame.kind) {
    case Frame::Kind::Body:
      return "body " + frame.body;
    case Frame::Kind::MissingLength:
      return "missing";
    case Frame::Kind::BadLength:
      return "bad";
    case Frame::Kind::End:
      break;
  }
  return "end";
}

// The default limit of 100 bytes is what makes a Content-Length of 1000 come out as "bad" below.
std::vector<std::string> framesOf(std::string bytes, std::size_t maxBody = 100) {
  MemoryInput input(bytes, 3);  // a few bytes a read, as a pipe may give them
  FrameReader reader(input, maxBody);
  std::vector<std::string> frames;
  // End stops the loop before it is described, so "end" appears in no expected list.
  for (Frame frame = reader.next(); frame.kind != Frame::Kind::End; frame = reader.next())
    frames.push_back(describe(frame));
  return frames;
}

using Frames = std::vector<std::string>;

TEST(Transport, FramesOfGoodMessages) {
  // The stray CR LF between the two messages yields no frame of its own.
  EXPECT_EQ(framesOf(frameMessage("{}") + "\r\n" + frameMessage("[1]")),
            (Frames{"body {}", "body [1]"}));
  // Header names are not case-sensitive; other headers are passed over; LF alone ends lines.
  EXPECT_EQ(framesOf("content-length: 2\nContent-Type: x\n\n{}"), (Frames{"body {}"}));
}

TEST(Transport, BadFramesAreReportedAndTheNextMessageStillArrives) {
  struct Case {
    const char* what;
    std::string bytes;
    Frames frames;
  };
  // Put after a malformed start, this shows that reading resumes. With Content-Length: 1 before
  // "{}", the body is "{", the left-over "}" gives one "missing", and this message then arrives
  // whole.
  const std::string good = frameMessage("{}");
  for (const Case& c : {
           Case{"body without a header", "{\"a\":1}" + good, {"missing", "body {}"}},
           Case{"body lines without a header", "{\n}\n" + good, {"missing", "body {}"}},
           Case{"header block without a length",
                "X-Y: 1\r\n\r\n{\"a\":1}" + good,
                {"missing", "body {}"}},
           Case{"length that is no number",
                "Content-Length: x2\r\n\r\n{}" + good,
                {"bad", "body {}"}},
           Case{"length above the limit",
                "Content-Length: 1000\r\n\r\n{}" + good,
                {"bad", "body {}"}},
           Case{"length too short",
                "Content-Length: 1\r\n\r\n{}" + good,
                {"body {", "missing", "body {}"}},
           Case{"length past the end", "Content-Length: 9\r\n\r\n{}", {"body {}"}},
           Case{"header cut by the end", "Content-Length: 2\r\n", {"missing"}},
       })
    EXPECT_EQ(framesOf(c.bytes), c.frames) << c.what;
}

}  // namespace
}  // namespace prn::lsp
