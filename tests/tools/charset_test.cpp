/*
 * Checks how the console charset is chosen from the --charset option and from the value of
 * PRN_CHARSET, which the tests hand in as an optional string. Most cases go through choose(),
 * which runs the arguments through the option parser and gives the parsed line to chooseCharset;
 * the rest call chooseCharsetFromVariable, which takes a program name instead of a parsed line. A
 * result has two halves: a status, nullopt when the run may go on, and the charset left in
 * CharsetChoice. The charset counts after a refusal too, because the complaint still has to be
 * printed.
 */
#include "tools/charset.h"

#include <gtest/gtest.h>

namespace prn {
namespace {

constexpr ToolInfo kTool{"tool", "help text\n", "tool 1.0\n", ""};
constexpr OptionSpec kOptions[] = {kCharsetOption};
const std::string kTryHelp = "Try 'tool --help' for more information.\n";
// Both complaints, the option's and the variable's, embed this list, so its order and quoting must
// match the messages exactly.
const std::string kValid = "'auto', 'cp866', 'utf-8'";

struct Choice {
  std::optional<int> status;
  ConsoleCharset chosen = ConsoleCharset::Auto;
  std::string err;
};

// The arguments must parse without error, as the cases are about the charset and not the parser.
// The check is an EXPECT because gtest's ASSERT macros return without a value and so do not
// compile in a function that returns one.
Choice choose(const std::vector<std::string>& args, std::optional<std::string> variable) {
  CommandLine line;
  // The parser's texts stay apart from choice.err, so the complaints compared later come from
  // chooseCharset alone.
  std::string out, err;
  EXPECT_EQ(parseCommandLine(kTool, kOptions, args, line, out, err), std::nullopt) << err;
  CharsetChoice charset{std::move(variable)};
  Choice choice;
  choice.status = chooseCharset(kTool, line, charset, choice.err);
  choice.chosen = charset.chosen;
  return choice;
}

TEST(Charset, TheOptionWinsOverTheVariableAndAutoIsTheDefault) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> variable;
    ConsoleCharset chosen;
  };
  // --charset=auto is a choice like the others and is not passed over in favour of the variable:
  // with cp866 in the variable the result is still Auto. Of two options the last counts, so cp866
  // followed by utf-8 gives Utf8.
  const Case cases[] = {
      {{}, std::nullopt, ConsoleCharset::Auto},
      {{}, "", ConsoleCharset::Auto},
      {{}, "auto", ConsoleCharset::Auto},
      {{}, "cp866", ConsoleCharset::Cp866},
      {{}, "utf-8", ConsoleCharset::Utf8},
      {{"--charset=utf-8"}, std::nullopt, ConsoleCharset::Utf8},
      {{"--charset=cp866"}, "utf-8", ConsoleCharset::Cp866},
      {{"--charset=auto"}, "cp866", ConsoleCharset::Auto},
      // an option given wins even over a variable that names nothing
      {{"--charset=utf-8"}, "bogus", ConsoleCharset::Utf8},
      {{"--charset=cp866", "--charset=utf-8"}, std::nullopt, ConsoleCharset::Utf8},
      {{"--charset", "utf-8"}, "cp866", ConsoleCharset::Utf8},
  };
  for (const Case& c : cases) {
    Choice choice = choose(c.args, c.variable);
    EXPECT_EQ(choice.status, std::nullopt) << choice.err;
    EXPECT_EQ(choice.chosen, c.chosen)
        << testing::PrintToString(c.args) << " " << c.variable.value_or("(unset)");
  }
}

// The spellings of locales and iconv, in any case, for the option and the variable alike.
TEST(Charset, TheUsualSpellingsAreTakenInAnyCase) {
  struct Case {
    std::string value;
    std::optional<ConsoleCharset> chosen;  // nothing: refused
  };
  // The whole value has to match, not its beginning: cp8660 and a bare ibm are refused. A hyphen
  // or underscore between name and number is accepted, a space is not.
  const Case cases[] = {
      {"UTF-8", ConsoleCharset::Utf8},
      {"utf8", ConsoleCharset::Utf8},
      {"UTF8", ConsoleCharset::Utf8},
      {"Utf_8", ConsoleCharset::Utf8},
      {"CP866", ConsoleCharset::Cp866},
      {"cp-866", ConsoleCharset::Cp866},
      {"IBM866", ConsoleCharset::Cp866},
      {"866", ConsoleCharset::Cp866},
      {"AUTO", ConsoleCharset::Auto},
      {"utf-16", std::nullopt},
      {"cp8660", std::nullopt},
      {"-", std::nullopt},
      {"ibm", std::nullopt},
      {"utf 8", std::nullopt},
  };
  for (const Case& c : cases) {
    for (bool asOption : {true, false}) {
      Choice choice = asOption ? choose({"--charset=" + c.value}, "cp866") : choose({}, c.value);
      // A refused value leaves Cp866 behind, not Auto.
      const ConsoleCharset refused = ConsoleCharset::Cp866;
      EXPECT_EQ(choice.status, c.chosen ? std::nullopt : std::optional(kUsageErrorStatus))
          << c.value << (asOption ? " as the option" : " as the variable");
      EXPECT_EQ(choice.chosen, c.chosen.value_or(refused)) << c.value;
    }
  }
  CharsetChoice variable{"Cp866"};
  std::string err;
  EXPECT_EQ(chooseCharsetFromVariable("prog", variable, err), std::nullopt);
  EXPECT_EQ(variable.chosen, ConsoleCharset::Cp866);
}

TEST(Charset, UnknownValuesAreUsageErrorsThatNameTheValidOnes) {
  Choice option = choose({"--charset=UTF16"}, std::nullopt);
  EXPECT_EQ(option.status, kUsageErrorStatus);
  // The value is quoted as typed, 'UTF16', and not in a lowered or otherwise normalized form.
  EXPECT_EQ(option.err, "tool: invalid argument 'UTF16' for '--charset' (valid arguments: " +
                            kValid + ")\n" + kTryHelp);
  // The complaint quotes the user's own text, which is not to be converted.
  EXPECT_EQ(option.chosen, ConsoleCharset::Cp866);
  // A usable variable does not rescue a bad option: the run is refused, though utf-8 alone would
  // pass.
  EXPECT_EQ(choose({"--charset="}, "utf-8").status, kUsageErrorStatus);
  Choice variable = choose({}, "koi8-r");
  EXPECT_EQ(variable.status, kUsageErrorStatus);
  EXPECT_EQ(variable.err, "tool: invalid value 'koi8-r' for PRN_CHARSET (valid values: " + kValid +
                              ")\n" + kTryHelp);
  EXPECT_EQ(variable.chosen, ConsoleCharset::Cp866);
}

TEST(Charset, TheVariableAloneForAProgramWithoutOptions) {
  CharsetChoice charset{"cp866"};
  std::string err;
  EXPECT_EQ(chooseCharsetFromVariable("prog", charset, err), std::nullopt);
  EXPECT_EQ(charset.chosen, ConsoleCharset::Cp866);
  CharsetChoice bad{"yes"};
  EXPECT_EQ(chooseCharsetFromVariable("prog", bad, err), kUsageErrorStatus);
  // No "Try ... --help" line follows here, as a program without options has no --help to point to.
  EXPECT_EQ(err, "prog: invalid value 'yes' for PRN_CHARSET (valid values: " + kValid + ")\n");
  EXPECT_EQ(bad.chosen, ConsoleCharset::Cp866);
}

}  // namespace
}  // namespace prn
