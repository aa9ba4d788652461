#include "tools/charset.h"

#include <cstdlib>
#include <initializer_list>

namespace prn {
namespace {

struct CharsetName {
  std::string_view name;  // as the complaints name it
  ConsoleCharset charset;
  // Every spelling taken, in the form `spellingKey` gives: those of locales and iconv.
  std::initializer_list<std::string_view> spellings;
};

const CharsetName kCharsetNames[] = {
    {"auto", ConsoleCharset::Auto, {"auto"}},
    {"cp866", ConsoleCharset::Cp866, {"cp866", "ibm866", "866"}},
    {"utf-8", ConsoleCharset::Utf8, {"utf8"}},
};

constexpr char kVariable[] = "PRN_CHARSET";

// A value in lower case without hyphens and underscores, so that "UTF-8", "utf8" and "Cp_866"
// are found as locales and iconv find them.
std::string spellingKey(std::string_view value) {
  std::string key;
  for (char c : value) {
    if (c == '-' || c == '_') continue;
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

std::optional<ConsoleCharset> findCharset(std::string_view value) {
  const std::string key = spellingKey(value);
  for (const CharsetName& known : kCharsetNames)
    for (std::string_view spelling : known.spellings)
      if (spelling == key) return known.charset;
  return std::nullopt;
}

// "'auto', 'cp866', 'utf-8'", from the table.
std::string acceptedNames() {
  std::string names;
  for (const CharsetName& known : kCharsetNames) {
    if (!names.empty()) names += ", ";
    appendFormatted(names, "'%s'", {known.name});
  }
  return names;
}

// The variable's charset, nothing when it names none. An empty one counts as unset, as the
// shell's "PRN_CHARSET= prog" means it.
std::optional<ConsoleCharset> variableCharset(const CharsetChoice& charset) {
  if (!charset.variable || charset.variable->empty()) return ConsoleCharset::Auto;
  return findCharset(*charset.variable);
}

constexpr std::string_view kBadVariable = "invalid value '%s' for %s (valid values: %s)";

// A complaint quotes the value in the user's own characters, so it is written as it stands.
int refuse(CharsetChoice& charset, int status) {
  charset.chosen = ConsoleCharset::Cp866;
  return status;
}

}  // namespace

bool outputShowsControls(const CharsetChoice& charset) {
  return showsControls(charset.chosen, charset.outputIsTerminal);
}

CharsetChoice charsetFromEnvironment() {
  CharsetChoice charset;
  if (const char* value = std::getenv(kVariable)) charset.variable = value;
  charset.outputIsTerminal = isTerminal(StandardStream::Output);
  return charset;
}

std::optional<int> chooseCharset(const ToolInfo& tool, const CommandLine& line,
                                 CharsetChoice& charset, std::string& err) {
  if (std::optional<std::string> option = line.value(kCharsetOption.name)) {
    std::optional<ConsoleCharset> chosen = findCharset(*option);
    if (!chosen)
      return refuse(charset,
                    usageError(tool, err, "invalid argument '%s' for '%s' (valid arguments: %s)",
                               {*option, kCharsetOption.name, acceptedNames()}));
    charset.chosen = *chosen;
    return std::nullopt;
  }
  std::optional<ConsoleCharset> chosen = variableCharset(charset);
  if (!chosen)
    return refuse(charset, usageError(tool, err, kBadVariable,
                                      {*charset.variable, kVariable, acceptedNames()}));
  charset.chosen = *chosen;
  return std::nullopt;
}

std::optional<int> chooseCharsetFromVariable(std::string_view program, CharsetChoice& charset,
                                             std::string& err) {
  std::optional<ConsoleCharset> chosen = variableCharset(charset);
  if (!chosen) {
    appendFormatted(err, "%s: ", {program});
    appendFormatted(err, kBadVariable, {*charset.variable, kVariable, acceptedNames()});
    err += '\n';
    return refuse(charset, kUsageErrorStatus);
  }
  charset.chosen = *chosen;
  return std::nullopt;
}

}  // namespace prn
