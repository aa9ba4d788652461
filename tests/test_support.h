// Helpers shared by the unit tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/format.h"
#include "front/translation.h"

namespace prn::test {

// The smallest description that translates: a font, INITIAL, PASS, GRAPHICS, VERTICAL and an
// assignment.
inline constexpr std::string_view kMinimalDescription =
    "FONT roman\nWIDTH 12\nINITIAL roman\nPASS N=1 Q=1\nP1 V=8 S=0\nGRAPHICS\nDENSITY 60\n"
    "VERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT standard\n";

// A fresh directory for each test, removed with all it holds afterwards.
class TempDirTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes the file and returns its path.
  std::string write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;

  std::filesystem::path dir_;
};

// Every description of the fixture cases in tests/cases and of examples/, as bytes.
std::vector<std::string> fixtureDescriptions();

// Bytes from hex text: "3C 08 # magic" gives the two bytes 3C 08; "#" starts a comment.
std::string hexBytes(std::string_view hex);

// The outcome of a whole in-memory translation: the driver bytes, or the diagnostic.
struct TranslationResult {
  bool ok = false;
  std::string bytes;       // the driver file when ok
  std::string diagnostic;  // the printed diagnostic otherwise
};
TranslationResult translate(std::string_view description);

// A reader over bytes in memory, started as a translation starts: at a line's end.
class ReaderOver {
 public:
  explicit ReaderOver(std::string_view input)
      : raw_(input), stream_(raw_), reader(stream_, "d.txt") {
    reader.startAtLineEnd();
  }
  ReaderOver(const ReaderOver&) = delete;
  ReaderOver& operator=(const ReaderOver&) = delete;

 private:
  MemoryInput raw_;
  DosTextStream stream_;

 public:
  Reader reader;
};

// A translation held in memory that a test can stop at any step: the commands can be read
// without the completeness checks, and the image inspected or completed by hand afterwards.
class DescriptionRun {
 public:
  explicit DescriptionRun(std::string_view description);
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
  std::string readAll();
  // Puts the reader on the description's first token, as a handler's tests need it.
  void startReading();
  std::string driver() const;

 private:
  std::string text_;
  MemoryInput input_;
  DosTextStream stream_;

 public:
  Translation t;
};

// The diagnostic of `description` read without the completeness checks ("" when it passes).
std::string readFailure(std::string_view description);
// The image `description` leaves, read without the completeness checks; throws its Diagnostic.
DriverImage readImage(std::string_view description);
// The driver file of that image.
std::string driverBytes(std::string_view description);

}  // namespace prn::test
