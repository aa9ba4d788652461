/*
 * Runs descriptions through the translator in memory and gives tests the bytes, image or
 * diagnostic that result. translate covers the whole path, while DescriptionRun keeps the state
 * between steps, and readFailure, readImage and driverBytes are built on it. The rest manages
 * temporary directories and collects fixture descriptions.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/format.h"
#include "e2e/case_file.h"
#include "image/driver_writer.h"
#include "translate/run.h"

namespace prn::test {

std::string hexBytes(std::string_view hex) {
  std::string out;
  int pending = -1;
  bool comment = false;
  for (char c : hex) {
    if (c == '\n') comment = false;
    if (c == '#') comment = true;
    if (comment || !std::isxdigit(static_cast<unsigned char>(c))) continue;
    int digit =
        std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
    // Digits pair up across whatever is skipped, including spaces, line ends and comments: "3 C"
    // gives 3 * 16 + 12 = 60, the byte 3C. A last digit without a partner is dropped.
    if (pending < 0) {
      pending = digit;
    } else {
      out += static_cast<char>(pending * 16 + digit);
      pending = -1;
    }
  }
  return out;
}

TranslationResult translate(std::string_view description) {
  TranslationResult result;
  try {
    result.bytes = translateBytes(description);
    result.ok = true;
  } catch (const Diagnostic& diagnostic) {
    result.diagnostic = diagnostic.text();
  }
  return result;
}

// text_ holds a copy, so `description` may be a temporary. Each later member is built over the one
// before it, so their declaration order in the class must stay as it is.
DescriptionRun::DescriptionRun(std::string_view description)
    : text_(description), input_(text_), stream_(input_), t(stream_, "") {
  initDriverImage(t.image);
}

std::string DescriptionRun::readAll() {
  return attempt(readCommands);
}

void DescriptionRun::startReading() {
  t.reader.startAtLineEnd();
  t.reader.readToken();
}

std::string DescriptionRun::driver() const {
  return writeTranslatedDriver(t);
}

std::string readFailure(std::string_view description) {
  DescriptionRun run(description);
  return run.readAll();
}

DriverImage readImage(std::string_view description) {
  DescriptionRun run(description);
  readCommands(run.t);
  // A member of a local object is not moved implicitly on return, so without std::move the image
  // would be copied.
  return std::move(run.t.image);
}

std::string driverBytes(std::string_view description) {
  return writeDriver(readImage(description));
}

void TempDirTest::SetUp() {
  char pattern[] = "/tmp/prn_test_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  dir_ = pattern;
}

void TempDirTest::TearDown() {
  // The error_code overloads do not throw, so a failed cleanup cannot fail the test.
  std::error_code ignored;
  // A test may have taken the directory's write permission away.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

std::string TempDirTest::write(const std::string& name, std::string_view bytes) const {
  std::ofstream(dir_ / name, std::ios::binary) << bytes;
  return path(name);
}

std::string TempDirTest::read(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> fixtureDescriptions() {
  namespace fs = std::filesystem;
  std::vector<std::string> descriptions;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(PRN_SOURCE_DIR) / "tests" / "cases")) {
    // Case files are searched for at any depth, but examples only directly in their directory. The
    // order of the result follows the directory iteration, which is unspecified.
    if (entry.path().extension() != ".case") continue;
    for (const CaseFile& file : parseCase(readFile(entry.path().string())).files)
      if (file.kind == "text" || file.kind == "escaped") descriptions.push_back(file.bytes);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(PRN_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".txt") descriptions.push_back(readFile(entry.path().string()));
  return descriptions;
}

}  // namespace prn::test
