// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "command_line/command_line.h"

#include <algorithm>
#include <cstdio>

namespace command_line {
namespace {

// The three options every program has: Read accepts each only as the call's sole argument, with no
// value.
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kShortHelp = "-h";
constexpr std::string_view kVersion = "--version";

// In quotes, with control characters written as escapes: a wrong call's
// message stays one line whatever the arguments hold.
std::string Quoted(std::string_view text) {
  // Example: the argument a, tab, b, then byte 0x01 becomes 'a\tb\x01' with literal backslashes,
  // so the refusal stays on one line.
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Returns a pointer into program.options, or null for an unlisted name; --help, -h and --version
// are matched before this is called.
const Option* FindOption(const Program& program, std::string_view name) {
  const auto found = std::find_if(program.options.begin(), program.options.end(),
                                  [name](const Option& option) { return option.name == name; });
  return found == program.options.end() ? nullptr : &*found;
}

// "missing operand M", "missing operands A M"
std::string MissingOperands(std::span<const Operand> missing) {
  std::string what = missing.size() == 1 ? "missing operand" : "missing operands";
  for (const Operand& operand : missing) (what += ' ') += operand.name;
  return what;
}

}  // namespace

// Goes through Value, so an option given with the empty value still counts as given.
bool Call::Has(std::string_view option) const { return Value(option).has_value(); }

// Returns the first match; Read refuses an option given twice, so it is the only one.
std::optional<std::string_view> Call::Value(std::string_view option) const {
  for (const auto& [name, value] : options)
    if (name == option) return value;
  return std::nullopt;
}

std::string WrongCallLine(std::string_view program, std::string_view what) {
  std::string line(program);
  // Example: "poisson-table" and "missing operand M" give "poisson-table: missing operand M; try
  // 'poisson-table --help'".
  return line.append(": ").append(what).append("; try '").append(program).append(" --help'");
}

Call Read(const Program& program, int argc, const char* const* argv) {
  Call call;
  // Returns a copy of the call with whatever was read so far; the request and error mark it wrong.
  const auto refuse = [&](const std::string& what) {
    call.request = Call::Request::kWrong;
    call.error = WrongCallLine(program.name, what);
    return call;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Only "-h" and arguments starting with "--" are options, so "-1" and "-" are operands; one
    // past the count of all operands, optional ones included, is refused.
    if (argument != kShortHelp && !argument.starts_with("--")) {
      if (call.operands.size() == program.operands.size()) return refuse("unexpected argument " + Quoted(argument));
      call.operands.push_back(argument);
      continue;
    }
    // Split at the first '=': "--digits=50" gives the name "--digits" and the value "50"; without
    // '=' the whole argument is the name.
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const std::string option_named = "option " + Quoted(name);
    if (name == kHelp || name == kShortHelp || name == kVersion) {
      if (equals != std::string_view::npos) return refuse(option_named + " takes no value");
      // An operand read before --help still makes the call wrong: "1 --help" gives argc 3.
      if (argc != 2) return refuse(option_named + " takes no other arguments");
      call.request = name == kVersion ? Call::Request::kVersion : Call::Request::kHelp;
      return call;
    }
    const Option* option = FindOption(program, name);
    if (option == nullptr) return refuse("unknown option " + Quoted(name));
    if (call.Has(option->name)) return refuse(option_named + " given twice");
    std::string_view value;
    if (!option->takes_value) {
      if (equals != std::string_view::npos) return refuse(option_named + " takes no value");
    } else if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
      value = argv[++i];
    } else {
      return refuse(option_named + " needs a value");
    }
    // Also runs for an option that takes no value, with the empty value.
    if (option->valid != nullptr && !option->valid(value))
      return refuse("invalid value " + Quoted(value) + " for " + option_named);
    call.options.emplace_back(option->name, value);
  }
  // Optional operands come last, so the missing names start right after those given: with A and M
  // both required and one operand, this is subspan(1, 1), naming M.
  const auto required = static_cast<size_t>(
      std::count_if(program.operands.begin(), program.operands.end(), [](const Operand& o) { return !o.optional; }));
  if (call.operands.size() < required)
    return refuse(MissingOperands(program.operands.subspan(call.operands.size(), required - call.operands.size())));
  return call;
}

std::optional<int> Answer(const Program& program, const Call& call) {
  // Status 0 only when the write and the flush both succeed, otherwise 1.
  const auto answered = [](bool written) { return written && std::fflush(stdout) == 0 ? 0 : 1; };
  switch (call.request) {
    case Call::Request::kRun:
      return std::nullopt;
    case Call::Request::kHelp:
      return answered(std::fwrite(program.help.data(), 1, program.help.size(), stdout) == program.help.size());
    case Call::Request::kVersion:
      // %.*s because the string_views need not end in a null byte.
      return answered(std::printf("%.*s %.*s\n", static_cast<int>(program.name.size()), program.name.data(),
                                  static_cast<int>(program.version.size()), program.version.data()) >= 0);
    case Call::Request::kWrong:
      std::fprintf(stderr, "%s\n", call.error.c_str());
      return 2;
  }
  // Reached only for a request outside the four enumerators.
  return 2;
}

int Refuse(const Program& program, std::string_view what) {
  std::fprintf(stderr, "%s\n", WrongCallLine(program.name, what).c_str());
  return 2;
}

}  // namespace command_line
