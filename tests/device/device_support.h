// A translation held in memory that the device tests can stop at any step: the commands can be
// read without the completeness checks (which need fonts and assignments), and the image
// inspected or completed by hand afterwards.
#pragma once

#include <string>
#include <string_view>

#include "front/message.h"
#include "front/run.h"
#include "front/translation.h"
#include "image/driver_writer.h"
#include "platform/text_input.h"

namespace prn::test {

class DescriptionRun {
 public:
  explicit DescriptionRun(std::string_view description)
      : text_(description), input_(text_), stream_(input_), t(stream_, "") {
    initDriverImage(t.image);
  }
  DescriptionRun(const DescriptionRun&) = delete;
  DescriptionRun& operator=(const DescriptionRun&) = delete;

  // Runs `step` on the translation: "" when it passes, else the diagnostic it stops with.
  template <typename Step>
  std::string attempt(Step&& step) {
    try {
      step(t);
    } catch (const Diagnostic& diagnostic) {
      return diagnostic.text();
    }
    return "";
  }

  // The dispatch loop over the whole description, without the completeness checks.
  std::string readAll() { return attempt(readCommands); }

  // Puts the reader on the description's first token, as a handler's tests need it.
  void startReading() {
    t.reader.startAtLineEnd();
    t.reader.readToken();
  }

  std::string driver() const { return writeDriver(t.image, t.reader.commandName); }

 private:
  std::string text_;
  MemoryInput input_;
  DosTextStream stream_;

 public:
  Translation t;
};

// The diagnostic of `description` read without the completeness checks ("" when it passes).
inline std::string readFailure(std::string_view description) {
  DescriptionRun run(description);
  return run.readAll();
}

}  // namespace prn::test
