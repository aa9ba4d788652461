/*
 * Turns the text of a fixture into a Case that a test runner can lay out, run and compare.
 * parseCase goes through the text once, line by line: outside a section a line is a "key: value"
 * setting, inside one it is collected until the next "---" line decides how the body is decoded.
 * unescape and parseHex do that decoding and also serve callers directly. Nothing is kept between
 * calls.
 */
#include "e2e/case_file.h"

#include <fstream>
#include <sstream>

namespace prn::test {
namespace {

// The lines of a section, each unescaped, joined without their own line ends.
std::string unescapeLines(const std::string& body) {
  std::string out;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) out += unescape(line);
  return out;
}

// Only the first colon separates, so a value may hold others, and blanks after the value stay.
// "args:" with nothing behind it gives an empty string.
std::string afterColon(const std::string& line) {
  std::size_t colon = line.find(':');
  std::size_t start = line.find_first_not_of(' ', colon + 1);
  return start == std::string::npos ? "" : line.substr(start);
}

}  // namespace

std::string readFile(const std::string& path) {
  // Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end of the text stands for itself.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    if (c == 'n')
      out += '\n';
    else if (c == 'r')
      out += '\r';
    else if (c == 't')
      out += '\t';
    else if (c == 'x' && i + 2 < text.size()) {
      // For "\x41" i is at the x: the two digits after it give 0x41, and i moves to the last one.
      // With fewer than two characters left, the x itself is output.
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else
      out += c;
  }
  return out;
}

std::string parseHex(std::string_view text) {
  std::string out;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      // "HH*N" is the byte HH N times, for a file larger than a case should spell out.
      const std::size_t star = word.find('*');
      // "00*3" gives a count of 3 and the byte 00.
      const std::size_t count = star == std::string::npos ? 1 : std::stoul(word.substr(star + 1));
      out.append(count, static_cast<char>(std::stoi(word.substr(0, star), nullptr, 16)));
    }
  }
  return out;
}

Case parseCase(std::string_view text) {
  Case c;
  std::istringstream in{std::string(text)};
  std::string line;
  std::string section, sectionName, body;
  auto closeSection = [&] {
    if (section == "text")
      c.files.push_back({section, sectionName, body});
    else if (section == "bytes")
      c.files.push_back({section, sectionName, parseHex(body)});
    else if (section == "escaped")
      c.files.push_back({section, sectionName, unescapeLines(body)});
    else if (section == "expect")
      c.expected.emplace_back(sectionName, parseHex(body));
    else if (section == "stdout")
      c.stdoutText += body;
    section.clear();
    body.clear();
  };
  while (std::getline(in, line)) {
    if (line.starts_with("---")) {
      // The open section must be stored before its kind and name are overwritten.
      closeSection();
      std::istringstream words(line.substr(3));
      words >> section >> sectionName;
      if (section == "end") section.clear();
      continue;
    }
    // Tested before blanks and "#" are skipped, since inside a section both are content.
    if (!section.empty()) {
      body += line + "\n";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::string value = afterColon(line);
    if (line.starts_with("program:")) {
      c.program = value;
    } else if (line.starts_with("args:")) {
      std::istringstream words(value);
      std::string word;
      while (words >> word) c.args.push_back(word);
    } else if (line.starts_with("env:")) {
      std::size_t eq = value.find('=');
      if (eq == std::string::npos)
        c.env.emplace_back(value, std::nullopt);
      else
        c.env.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (line.starts_with("status:")) {
      c.status = std::stoi(value);
    } else if (line.starts_with("stdout:")) {
      c.stdoutText += unescape(value);
    } else if (line.starts_with("stderr:")) {
      // Even an empty "stderr:" sets the optional, which demands empty error output; without the
      // line nothing is compared.
      c.stderrText = c.stderrText.value_or("") + unescape(value);
    } else if (line.starts_with("banner:")) {
      c.rawBanner = value == "raw";
    } else if (line.starts_with("absent:")) {
      c.absent.push_back(value);
    } else if (line.starts_with("unchanged:")) {
      c.unchanged.push_back(value);
    } else if (line.starts_with("read-only:")) {
      c.readOnly.push_back(value);
    } else if ((line.starts_with("symlink:") || line.starts_with("hardlink:")) &&
               value.find(" -> ") != std::string::npos) {
      // "a -> b" has its arrow at 1, so the target starts at 5.
      const std::size_t arrow = value.find(" -> ");
      c.links.push_back({value.substr(0, arrow), value.substr(arrow + 4), line[0] == 'h'});
    } else if (line.starts_with("stdout-to:")) {
      c.stdoutTo = value;
    } else if (line.starts_with("stdin:")) {
      c.standardInput = value;
    } else if (line.starts_with("posix-only:")) {
      // Empty means the case runs everywhere, so a missing reason needs some text.
      c.posixOnly = value.empty() ? "no reason given" : value;
    } else if (line.starts_with("windows-only:")) {
      c.windowsOnly = value.empty() ? "no reason given" : value;
    } else {
      c.unknownLines.push_back(line);
    }
  }
  // A section still open at the end of the text is stored here.
  closeSection();
  return c;
}

}  // namespace prn::test
