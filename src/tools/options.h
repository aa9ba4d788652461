// The command lines of the tools, in the form the standard tools use: options and operands in
// any order, "--" ends the options, "--help" and "--version" answer at once, and a wrong
// command line is a complaint on standard error with the status 2.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/format.h"

namespace prn {

inline constexpr int kUsageErrorStatus = 2;

struct ToolInfo {
  std::string_view name;        // "prncheck"
  std::string_view help;        // what --help prints
  std::string_view version;     // what --version prints, a whole line
  std::string_view shortUsage;  // shown when the operands are wrong; may be empty
};

// An option the tool takes besides --help and --version: "-w", or "--format" given as
// "--format=VALUE" or as "--format VALUE".
struct OptionSpec {
  std::string_view name;
  bool takesValue = false;
};

struct CommandLine {
  std::vector<std::string> operands;
  std::vector<std::pair<std::string, std::string>> options;  // name and value, as given

  bool has(std::string_view name) const;
  // The value of the last `name` given, or nothing.
  std::optional<std::string> value(std::string_view name) const;
};

// Splits `args` into `line`. Nothing when the tool is to run; otherwise the command line has
// been answered (help or version on `out`, a complaint on `err`) and the status is returned.
std::optional<int> parseCommandLine(const ToolInfo& tool, std::span<const OptionSpec> options,
                                    const std::vector<std::string>& args, CommandLine& line,
                                    std::string& out, std::string& err);

// A complaint about the command line or a setting of the environment: "NAME: PROBLEM" and
// where help is. Returns the status of a usage error.
int usageError(const ToolInfo& tool, std::string& err, std::string_view problem,
               std::initializer_list<FormatArg> args = {});

// A complaint about the operands: "NAME: PROBLEM", the short usage, and where help is.
// Returns the status of a usage error.
int operandError(const ToolInfo& tool, std::string& err, std::string_view problem,
                 std::initializer_list<FormatArg> args = {});

}  // namespace prn
