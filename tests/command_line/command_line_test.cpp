// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Reading a command line: argument vectors and what each call asks for, or
// the one line that refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line/command_line.h"

namespace {

using command_line::Call;
using Request = Call::Request;

// Accepts only 1 to 1000 written as one to four decimal digits; the length check keeps std::stoi
// from overflowing on long runs of digits before the range is tested. So "50" and "0050" pass,
// while "0", "1001", "", "x" and "+5" fail (see ValueRefused and EmptyValueRefused).
bool IsDigitCount(std::string_view value) {
  return !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string_view::npos &&
         std::stoi(std::string(value)) >= 1 && std::stoi(std::string(value)) <= 1000;
}
// Only the exact lower-case words pass, so "xml" is refused in JoinedValueRefused.
bool IsFormat(std::string_view value) { return value == "csv" || value == "tsv"; }

// A tool with two operands and options of each kind: a flag, values checked
// here, and a value left to the program.
constexpr command_line::Option kToolOptions[] = {
    {.name = "--cumulative"},
    {.name = "--digits", .takes_value = true, .valid = IsDigitCount},
    {.name = "--format", .takes_value = true, .valid = IsFormat},
    {.name = "--quantile", .takes_value = true},
};
// Both operands are required, and a refusal names the missing ones in this order, as in "missing
// operands A M".
constexpr command_line::Operand kToolOperands[] = {{"A"}, {"M"}};
// No help or version option is listed here, yet the cases expect Read to answer --help, -h and
// --version for every program.
constexpr command_line::Program kTool{
    .name = "tool", .version = "1.0", .help = "usage: tool A M\n", .options = kToolOptions, .operands = kToolOperands};

// A window that takes no argument.
constexpr command_line::Program kWindow{.name = "window", .version = "1.0", .help = "usage: window\n"};

// A second operand that may be left out.
constexpr command_line::Operand kOptionalOperands[] = {{"A"}, {"M", true}};
// Only A is required: with no arguments the refusal names A alone, and a third argument is still
// unexpected.
constexpr command_line::Program kOptional{
    .name = "optional", .version = "1.0", .help = "usage: optional A [M]\n", .operands = kOptionalOperands};

// One row of the table. The trailing members default to empty, so a kRun case can stop after its
// operands and a refusal passes {} {} before the expected text.
struct ReadCase {
  // Becomes the test's name through the instantiation below, so each must be unique and made of
  // letters, digits and underscores.
  const char* name;
  // Points at one of the constexpr programs above, which live for the whole run.
  const command_line::Program* program;
  // Without argv[0]; the test puts the program's name in front.
  std::vector<std::string> arguments;
  Request request;
  // Expected in order, and checked only when the request is kRun.
  std::vector<std::string> operands = {};
  // Expected in the order given on the command line, a flag with the empty value;
  // EveryKindInAnyOrder shows they are not sorted by the program's option list.
  std::vector<std::pair<std::string, std::string>> options = {};
  std::string wrong = {};  // what the refusal names, between the program's name and the hint
};

// As the cases read, only -h and words beginning with two dashes are options, so -1, -x10, - and
// -platform are operands, and "--" alone is an unknown option. A separate value is the next
// argument unless that begins with "--" ("-0.5" is taken). A joined value starts after the first
// '=' ("0=5"), and names match only whole. With several faults, the leftmost one is named, and
// control characters are escaped in the refusal.
const ReadCase kReadCases[] = {
    {"Operands", &kTool, {"2.5", "3"}, Request::kRun, {"2.5", "3"}},
    {"NegativeMeanIsAnOperand", &kTool, {"-1", "3"}, Request::kRun, {"-1", "3"}},
    {"NegativeHexadecimalIsAnOperand", &kTool, {"1", "-x10"}, Request::kRun, {"1", "-x10"}},
    {"DashAloneIsAnOperand", &kTool, {"-", "3"}, Request::kRun, {"-", "3"}},
    {"Help", &kTool, {"--help"}, Request::kHelp},
    {"ShortHelp", &kTool, {"-h"}, Request::kHelp},
    {"Version", &kTool, {"--version"}, Request::kVersion},
    {"HelpWithAnOperand", &kTool, {"--help", "1"}, Request::kWrong, {}, {}, "option '--help' takes no other arguments"},
    {"VersionAfterOperands", &kTool, {"1", "2", "--version"}, Request::kWrong, {}, {},
     "option '--version' takes no other arguments"},
    {"ShortHelpWithAnOption", &kTool, {"--cumulative", "-h"}, Request::kWrong, {}, {},
     "option '-h' takes no other arguments"},
    {"HelpWithAValue", &kTool, {"--help=all"}, Request::kWrong, {}, {}, "option '--help' takes no value"},
    {"NoArguments", &kTool, {}, Request::kWrong, {}, {}, "missing operands A M"},
    {"OneOperand", &kTool, {"1"}, Request::kWrong, {}, {}, "missing operand M"},
    {"ThreeOperands", &kTool, {"1", "2", "3"}, Request::kWrong, {}, {}, "unexpected argument '3'"},
    {"UnknownOption", &kTool, {"--foo", "1", "2"}, Request::kWrong, {}, {}, "unknown option '--foo'"},
    {"UnknownOptionWithAValue", &kTool, {"1", "2", "--foo=bar"}, Request::kWrong, {}, {}, "unknown option '--foo'"},
    {"DoubleDashAlone", &kTool, {"--", "1", "2"}, Request::kWrong, {}, {}, "unknown option '--'"},
    {"OptionNamesAreWhole", &kTool, {"--cumul", "1", "2"}, Request::kWrong, {}, {}, "unknown option '--cumul'"},
    {"FlagFirst", &kTool, {"--cumulative", "1", "2"}, Request::kRun, {"1", "2"}, {{"--cumulative", ""}}},
    {"FlagBetween", &kTool, {"1", "--cumulative", "2"}, Request::kRun, {"1", "2"}, {{"--cumulative", ""}}},
    {"FlagLast", &kTool, {"1", "2", "--cumulative"}, Request::kRun, {"1", "2"}, {{"--cumulative", ""}}},
    {"FlagWithAValue", &kTool, {"--cumulative=yes", "1", "2"}, Request::kWrong, {}, {},
     "option '--cumulative' takes no value"},
    {"FlagTwice", &kTool, {"--cumulative", "1", "2", "--cumulative"}, Request::kWrong, {}, {},
     "option '--cumulative' given twice"},
    {"ValueApart", &kTool, {"--digits", "50", "1", "2"}, Request::kRun, {"1", "2"}, {{"--digits", "50"}}},
    {"ValueJoined", &kTool, {"1", "2", "--digits=50"}, Request::kRun, {"1", "2"}, {{"--digits", "50"}}},
    {"ValueHoldingEquals", &kTool, {"--quantile=0=5", "1", "2"}, Request::kRun, {"1", "2"}, {{"--quantile", "0=5"}}},
    {"NegativeValueApart", &kTool, {"--quantile", "-0.5", "1", "2"}, Request::kRun, {"1", "2"},
     {{"--quantile", "-0.5"}}},
    {"EmptyValue", &kTool, {"--quantile=", "1", "2"}, Request::kRun, {"1", "2"}, {{"--quantile", ""}}},
    {"EveryKindInAnyOrder", &kTool, {"--format=tsv", "-1", "--cumulative", "--digits", "7", "0x10"}, Request::kRun,
     {"-1", "0x10"}, {{"--format", "tsv"}, {"--cumulative", ""}, {"--digits", "7"}}},
    {"ValueMissingAtTheEnd", &kTool, {"1", "2", "--digits"}, Request::kWrong, {}, {},
     "option '--digits' needs a value"},
    {"NextOptionIsNoValue", &kTool, {"--digits", "--cumulative", "1", "2"}, Request::kWrong, {}, {},
     "option '--digits' needs a value"},
    {"ValueRefused", &kTool, {"--digits", "x", "1", "2"}, Request::kWrong, {}, {},
     "invalid value 'x' for option '--digits'"},
    {"JoinedValueRefused", &kTool, {"1", "2", "--format=xml"}, Request::kWrong, {}, {},
     "invalid value 'xml' for option '--format'"},
    {"EmptyValueRefused", &kTool, {"--digits=", "1", "2"}, Request::kWrong, {}, {},
     "invalid value '' for option '--digits'"},
    {"ValueTwiceInBothForms", &kTool, {"--digits", "5", "1", "2", "--digits=6"}, Request::kWrong, {}, {},
     "option '--digits' given twice"},
    {"LeftmostFaultNamed", &kTool, {"--foo", "1", "2", "3"}, Request::kWrong, {}, {}, "unknown option '--foo'"},
    {"LeftmostFaultNamedAgain", &kTool, {"1", "2", "3", "--foo"}, Request::kWrong, {}, {}, "unexpected argument '3'"},
    {"ControlCharactersEscaped", &kTool, {"1", "2", "a\nb\tc\x01\x7F"}, Request::kWrong, {}, {},
     "unexpected argument 'a\\nb\\tc\\x01\\x7F'"},
    {"WindowAlone", &kWindow, {}, Request::kRun},
    {"WindowHelp", &kWindow, {"-h"}, Request::kHelp},
    {"WindowOperand", &kWindow, {"x"}, Request::kWrong, {}, {}, "unexpected argument 'x'"},
    {"WindowQtOption", &kWindow, {"-platform", "offscreen"}, Request::kWrong, {}, {}, "unexpected argument '-platform'"},
    {"WindowHelpAndMore", &kWindow, {"--help", "x"}, Request::kWrong, {}, {}, "option '--help' takes no other arguments"},
    {"WindowOption", &kWindow, {"--verbose"}, Request::kWrong, {}, {}, "unknown option '--verbose'"},
    {"OptionalOperandLeftOut", &kOptional, {"1"}, Request::kRun, {"1"}},
    {"OptionalOperandGiven", &kOptional, {"1", "2"}, Request::kRun, {"1", "2"}},
    {"RequiredOperandMissing", &kOptional, {}, Request::kWrong, {}, {}, "missing operand A"},
    {"BeyondTheOptionalOperand", &kOptional, {"1", "2", "3"}, Request::kWrong, {}, {}, "unexpected argument '3'"},
};

// gtest finds this by argument-dependent lookup, so it must share ReadCase's namespace; failure
// messages then show the case name instead of a byte dump.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, AsksOrIsRefused) {
  const ReadCase& c = GetParam();
  // argv[0] is the program's name, taken from a string literal, so data() ends in a null as a C
  // string must.
  std::vector<const char*> argv{c.program->name.data()};
  // The c_str pointers stay valid because c.arguments lives in the static table for the whole
  // test.
  for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
  const Call call = command_line::Read(*c.program, static_cast<int>(argv.size()), argv.data());

  EXPECT_EQ(call.request, c.request);
  const std::string name(c.program->name);
  // Full text of a refusal, for example "tool: missing operand M; try 'tool --help'". An empty
  // wrong means no error text at all, which also holds for kHelp and kVersion.
  EXPECT_EQ(call.error, c.wrong.empty() ? "" : name + ": " + c.wrong + "; try '" + name + " --help'");
  // For help, version and refusals, only the request and the error are specified.
  if (c.request != Request::kRun) return;
  EXPECT_EQ(std::vector<std::string>(call.operands.begin(), call.operands.end()), c.operands);
  std::vector<std::pair<std::string, std::string>> options;
  // Copied in iteration order, so the comparison below also checks the order of the options.
  for (const auto& [option, value] : call.options) options.emplace_back(option, value);
  EXPECT_EQ(options, c.options);
  // Checks every declared option, not only the given ones. In FlagFirst, Has is true for
  // --cumulative and false for --digits, --format and --quantile.
  for (const command_line::Option& option : c.program->options) {
    const auto given = std::find_if(c.options.begin(), c.options.end(),
                                    [&](const auto& expected) { return expected.first == option.name; });
    EXPECT_EQ(call.Has(option.name), given != c.options.end()) << option.name;
    if (given != c.options.end()) {
      // Value is only checked for options that were given; a flag's value is expected to be the
      // empty string.
      EXPECT_EQ(call.Value(option.name), given->second) << option.name;
    }
  }
}

// Names each instance after its case, as in Cases/ReadTest.AsksOrIsRefused/FlagTwice.
INSTANTIATE_TEST_SUITE_P(Cases, ReadTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
