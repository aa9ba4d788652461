/*
 * Checks the command line parser that sorts arguments into options and operands, and operandError,
 * which words complaints about operands. The parser returns a status when the run is over: 0 with
 * the help or version text in out, kUsageErrorStatus with a complaint in err. It returns nullopt
 * when the caller should go on with the filled CommandLine. parse() collects all of these in one
 * struct.
 */
#include "tools/options.h"

#include <gtest/gtest.h>

namespace prn {
namespace {

constexpr ToolInfo kTool{"tool", "help text\n", "tool 1.0\n", "Usage: tool FILE\n"};
// The true makes --format take a value, so a bare --format at the end is an error; for the flag
// -w, giving a value is the error.
constexpr OptionSpec kOptions[] = {{"-w"}, {"--format", true}};

struct Parse {
  std::optional<int> status;
  CommandLine line;
  std::string out, err;
};

Parse parse(const std::vector<std::string>& args) {
  Parse p;
  p.status = parseCommandLine(kTool, kOptions, args, p.line, p.out, p.err);
  return p;
}

TEST(Options, OperandsAndOptionsInAnyOrder) {
  // The first -w is an option; the one after "--" is an operand, as is --help. The "--" itself is
  // dropped, while a single "-" is kept as an operand.
  Parse p = parse({"a", "-w", "--format=json", "-", "--", "-w", "--help"});
  ASSERT_EQ(p.status, std::nullopt) << p.err;
  EXPECT_EQ(p.line.operands, (std::vector<std::string>{"a", "-", "-w", "--help"}));
  EXPECT_TRUE(p.line.has("-w"));
  EXPECT_EQ(p.line.value("--format"), "json");
  EXPECT_EQ(p.line.value("--charset"), std::nullopt);
  EXPECT_EQ(parse({"--format=a", "--format=b"}).line.value("--format"), "b");
}

// A value may also be the next argument, whatever it looks like, as getopt takes it.
TEST(Options, AValueMayBeTheNextArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string value;
    std::vector<std::string> operands;
  };
  // The argument after --format is consumed before it is examined, so -w is not set, "--" does not
  // end the options and --help prints nothing.
  const Case cases[] = {
      {{"--format", "json", "a"}, "json", {"a"}},
      {{"a", "--format", "-w"}, "-w", {"a"}},
      {{"--format", "--", "b"}, "--", {"b"}},
      {{"--format", "--help"}, "--help", {}},
      {{"--format", ""}, "", {}},
      {{"--format", "x=y"}, "x=y", {}},
  };
  for (const Case& c : cases) {
    Parse p = parse(c.args);
    ASSERT_EQ(p.status, std::nullopt) << p.err;
    EXPECT_EQ(p.line.value("--format"), c.value) << testing::PrintToString(c.args);
    EXPECT_EQ(p.line.operands, c.operands) << testing::PrintToString(c.args);
    EXPECT_FALSE(p.line.has("-w"));
  }
}

TEST(Options, HelpAndVersionAnswerAtOnce) {
  // Parsing stops at --help, so the unknown --bogus behind it raises no error.
  Parse help = parse({"x", "--help", "--bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, "help text\n");
  Parse version = parse({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tool 1.0\n");
}

TEST(Options, WrongCommandLinesAreUsageErrors) {
  const std::string tryHelp = "Try 'tool --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c : {
           Case{{"-x"}, "tool: unrecognized option '-x'\n" + tryHelp},
           Case{{"--help=yes"}, "tool: unrecognized option '--help=yes'\n" + tryHelp},
           Case{{"--format"}, "tool: option '--format' needs a value\n" + tryHelp},
           Case{{"-w=1"}, "tool: option '-w' takes no value\n" + tryHelp},
       }) {
    Parse p = parse(c.args);
    EXPECT_EQ(p.status, kUsageErrorStatus) << c.args[0];
    EXPECT_EQ(p.err, c.err);
    EXPECT_EQ(p.out, "");
  }
  std::string err;
  // Operand errors put the tool's usage line between the complaint and the hint; the parser's own
  // errors above do without it.
  EXPECT_EQ(operandError(kTool, err, "missing %s", {"FILE"}), kUsageErrorStatus);
  EXPECT_EQ(err, "tool: missing FILE\nUsage: tool FILE\n" + tryHelp);
}

}  // namespace
}  // namespace prn
