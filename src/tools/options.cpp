/*
 * Splits a tool's arguments into options and operands and words the complaints about a wrong
 * command line. parseCommandLine looks each option up in the table its caller passes and stops at
 * the first one it cannot accept. usageError and operandError build a message and return the
 * status to exit with. Nothing is printed here: the text is appended to the caller's strings.
 */
#include "tools/options.h"

#include <algorithm>

namespace prn {
namespace {

void appendTryHelp(const ToolInfo& tool, std::string& err) {
  appendFormatted(err, "Try '%s --help' for more information.\n", {tool.name});
}

const OptionSpec* findOption(std::span<const OptionSpec> options, std::string_view name) {
  auto found = std::find_if(options.begin(), options.end(),
                            [&](const OptionSpec& option) { return option.name == name; });
  // The pointer leads into the caller's table, so it is good only as long as that table is.
  return found == options.end() ? nullptr : &*found;
}

int optionError(const ToolInfo& tool, std::string& err, std::string_view problem,
                std::string_view option) {
  // The option travels as an argument, not as part of the pattern, so a '%' the user typed is not
  // read as a format.
  return usageError(tool, err, problem, {option});
}

}  // namespace

int usageError(const ToolInfo& tool, std::string& err, std::string_view problem,
               std::initializer_list<FormatArg> args) {
  appendFormatted(err, "%s: ", {tool.name});
  appendFormatted(err, problem, args);
  err += '\n';
  appendTryHelp(tool, err);
  return kUsageErrorStatus;
}

bool CommandLine::has(std::string_view name) const {
  return value(name).has_value();
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
  // Searched from the end, so the last one given wins: "--format=text --format=json" yields
  // "json".
  for (auto option = options.rbegin(); option != options.rend(); ++option)
    if (option->first == name) return option->second;
  return std::nullopt;
}

std::optional<int> parseCommandLine(const ToolInfo& tool, std::span<const OptionSpec> options,
                                    const std::vector<std::string>& args, CommandLine& line,
                                    std::string& out, std::string& err) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is an operand, as it is for the standard tools.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Answered when reached: "--bogus --help" complains about "--bogus", while "--help --bogus"
    // prints the help.
    if (arg == "--help") {
      out += tool.help;
      return 0;
    }
    if (arg == "--version") {
      out += tool.version;
      return 0;
    }
    const std::size_t equals = arg.find('=');
    // Without '=' the position is npos and the whole argument is the name; "--format=json" has it
    // at 8, giving "--format" and, from 9 on, "json".
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = findOption(options, name);
    if (!option) return optionError(tool, err, "unrecognized option '%s'", arg);
    if (!option->takesValue) {
      if (equals != std::string::npos)
        return optionError(tool, err, "option '%s' takes no value", name);
      // The empty value still makes has() true, since it asks whether there is a value, not what
      // it is.
      line.options.emplace_back(name, "");
    } else if (equals != std::string::npos) {
      line.options.emplace_back(name, arg.substr(equals + 1));
    } else {
      // "--format json" as well as "--format=json": the next argument is the value, whatever
      // it looks like, as getopt takes it.
      if (i + 1 == args.size()) return optionError(tool, err, "option '%s' needs a value", name);
      // Stepping i here keeps the value from being read again as an operand or option.
      line.options.emplace_back(name, args[++i]);
    }
  }
  return std::nullopt;
}

int operandError(const ToolInfo& tool, std::string& err, std::string_view problem,
                 std::initializer_list<FormatArg> args) {
  appendFormatted(err, "%s: ", {tool.name});
  appendFormatted(err, problem, args);
  err += '\n';
  err += tool.shortUsage;
  appendTryHelp(tool, err);
  return kUsageErrorStatus;
}

}  // namespace prn
