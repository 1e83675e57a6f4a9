// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A program's command line, read the same way in every program: its options
// and operands, --help, -h and --version, and a wrong call refused in one
// line that names what is wrong and points to --help, with exit status 2.
//
// An argument that starts with "--" is an option, and so is "-h"; any other
// is an operand, so that a negative number such as -1 or -x10 is one.
// With the operands A and M:
//   poisson-table 2.5 3          kRun, operands 2.5 3
//   poisson-table -1 3           kRun, operands -1 3
//   poisson-table --help         kHelp
//   poisson-table --foo 1 2      kWrong: "poisson-table: unknown option '--foo';
//                                try 'poisson-table --help'"
//   poisson-table 1              kWrong: "poisson-table: missing operand M; ..."
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace command_line {

// One of the program's own options, named with its dashes: "--digits".
struct Option {
  std::string_view name;
  // Whether it takes a value: "--digits 50" or "--digits=50".
  bool takes_value = false;
  // Whether a value is one the option takes; none: any value is.
  bool (*valid)(std::string_view value) = nullptr;
};

// An operand, named as the usage names it: "A". Optional ones come last.
struct Operand {
  std::string_view name;
  bool optional = false;
};

struct Program {
  std::string_view name;     // as the messages name it: "poisson-table"
  std::string_view version;  // what --version writes after the name
  std::string_view help;     // what --help and -h write, the usage first
  // Beside --help, -h and --version, which every program has and which
  // stand alone.
  std::span<const Option> options = {};
  std::span<const Operand> operands = {};
};

// A call as read: what it asks for, or the line that refuses it.
struct Call {
  enum class Request { kRun, kHelp, kVersion, kWrong };
  Request request = Request::kRun;
  std::string error;  // kWrong's line, without its line break
  // The program's options that were given, each once, in the order given,
  // with their values ("" for one that takes none).
  std::vector<std::pair<std::string_view, std::string_view>> options;
  std::vector<std::string_view> operands;

  bool Has(std::string_view option) const;
  std::optional<std::string_view> Value(std::string_view option) const;
};

// Reads argv[1] to argv[argc - 1], as main() has them; writes nothing. Of
// several things wrong, the leftmost is named.
Call Read(const Program& program, int argc, const char* const* argv);

// "NAME: WHAT; try 'NAME --help'"
std::string WrongCallLine(std::string_view program, std::string_view what);

// Answers --help or --version on standard output (status 0, or 1 when the
// answer could not be written) or refuses a wrong call on standard error
// (status 2); nothing when the call is a run, which is the program's to make.
std::optional<int> Answer(const Program& program, const Call& call);

// Refuses a call that the program finds wrong after reading it, such as two
// options that do not go together: the line on standard error. Returns 2,
// the exit status.
int Refuse(const Program& program, std::string_view what);

}  // namespace command_line
