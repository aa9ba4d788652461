// The .case files of the end-to-end fixtures, parsed once for every test that reads them. The
// format is described at the top of e2e_runner.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prn::test {

// A file laid out before a run: "text" and "escaped" sections hold descriptions, "bytes"
// sections anything else.
struct CaseFile {
  std::string kind;  // text, bytes or escaped
  std::string name;
  std::string bytes;
};

struct Case {
  std::string name;
  std::string program;  // empty: the default program
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  int status = 0;
  std::string stdoutText;
  std::optional<std::string> stderrText;
  bool rawBanner = false;
  std::vector<CaseFile> files;
  std::vector<std::pair<std::string, std::string>> expected;
  std::vector<std::string> absent;
  std::vector<std::string> unchanged;
  std::vector<std::string> readOnly;
  struct Link {
    std::string name, target;
    bool hard;
  };
  std::vector<Link> links;
  std::string stdoutTo;                   // empty: collected through a pipe
  std::string standardInput;              // a laid-out file read as standard input; empty: none
  std::string posixOnly;                  // why the case cannot run on Windows; empty when it can
  std::string windowsOnly;                // why it can run nowhere else
  std::vector<std::string> unknownLines;  // lines the format does not know
};

// The case in `text`.
Case parseCase(std::string_view text);

// Bytes from hex words, "#" starting a comment; "HH*N" is the byte HH repeated N times.
std::string parseHex(std::string_view text);
// The escapes \n \r \t \\ and \xHH.
std::string unescape(std::string_view text);

std::string readFile(const std::string& path);

}  // namespace prn::test
