// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// poisson-table A M: the rows of one run on standard output, one a line; with
// options, both tails beside each row, every digit exact, CSV or TSV, or the
// quantile.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "error_text/error_text.h"
#include "exact/exact.h"
#include "exact_lines.h"
#include "standard_output.h"
#include "table/floating_point.h"
#include "table/table.h"
#include "table/tails.h"
#include "table_lines.h"

namespace {

// Handed to command_line as the program's help. The 1E19 it gives for --cumulative is repeated in
// kLargestTailMeanText for the refusal text, so the two change together.
constexpr char kHelp[] =
    "usage: poisson-table [--cumulative] [--digits N] [--format csv|tsv] A M\n"
    "       poisson-table --quantile P A\n"
    "       poisson-table --help | -h | --version\n"
    "\n"
    "Writes the table of the Poisson law P(X = k) = A^k e^-A / k!, k = 1 ... M,\n"
    "on standard output, one row a line, computed in 80-bit extended precision:\n"
    "\n"
    "  m=   1 :  3.67879441171442E-001\n"
    "\n"
    "k stands right-aligned in four places, P(X = k) has 15 significant digits and\n"
    "an exponent of three digits (four from 1000 on).\n"
    "\n"
    "  A  the mean: digits with an optional decimal mark and an optional exponent,\n"
    "     E or e with an optional sign: 2.5  -1  .5  1e-3  0.5E+2. Blanks may stand\n"
    "     before and after it, none inside.\n"
    "  M  the number of rows: a decimal integer, or a hexadecimal one after $, x or\n"
    "     0x: 100  $FF  0x10. Blanks may stand before it, none after. An M below 1\n"
    "     writes no row.\n"
    "\n"
    "Options, before or after the operands; --cumulative, --digits and --format go\n"
    "together, --quantile with none of them:\n"
    "\n"
    "  --cumulative  Each row also carries P(X <= k) and P(X > k), two blanks\n"
    "     apart, each computed on its own to full accuracy (not summed from the\n"
    "     rows) and written as the row's value is, the exponent in as many digits\n"
    "     as it needs:\n"
    "\n"
    "  m=   1 :  3.67879441171442E-001  7.35758882342885E-001  2.64241117657115E-001\n"
    "\n"
    "     A from 0 to 1E19.\n"
    "  --digits N  Every value correctly rounded to N significant digits, N from\n"
    "     1 to 1000, for A as the decimal it is written as; the exponent in as many\n"
    "     digits as it needs (--digits 5 1 1 writes m=   1 :  3.6788E-001). These\n"
    "     rows differ from the 15-digit ones wherever the 80-bit recurrence is not\n"
    "     correctly rounded, and they go on where the 80-bit values reach zero or\n"
    "     overflow: a negative A gives every row. A from -1E15 to 1E15 (with\n"
    "     --cumulative from 0).\n"
    "  --format csv|tsv  A header line, k,p (k,p,cdf,sf with --cumulative), then\n"
    "     one line per row: k and the row's values, apart by commas or tabs, with\n"
    "     \".\" as the decimal mark whatever the locale. Also --format=csv.\n"
    "  --quantile P  Writes the smallest k >= 0 with P(X <= k) >= P for the mean A,\n"
    "     or inf when there is none (P = 1, A > 0). P from 0 to 1, read as the\n"
    "     exact decimal it is written as, in the grammar and decimal mark of A;\n"
    "     A from 0 to 1E15. It takes no M and no other option.\n"
    "\n"
    "The decimal mark of A, of P and of the rows (not of CSV and TSV) is that of\n"
    "the locale named by LC_ALL, else LC_NUMERIC, else LANG; \".\" when none is set\n"
    "or the locale is not installed. Under LC_ALL=ru_RU.UTF-8 the mean is written\n"
    "2,5 and the rows use a comma.\n"
    "\n"
    "Exit status: 0 when every row is written; 1 when A or M is no valid number,\n"
    "a term grows beyond the extended range (the rows before it are written, the\n"
    "message goes to standard error) or the rows cannot be written; 2 on a wrong\n"
    "call: an unknown option, a missing or extra operand, an option's value or a\n"
    "mean outside its range, options that do not go together. An argument that\n"
    "starts with -- is an option, and so is -h: -1 3 is a table.\n";

// The largest mean of the tails, LargestTailMean(), as --help writes it.
constexpr std::string_view kLargestTailMeanText = "1E19";

// Accepts a --digits value only when it is all decimal digits, not empty and not zeros only. It
// may have at most four digits after the leading zeros, so from_chars sees at most 9999 and cannot
// overflow an int. "0005" gives first = 3, one significant digit and n = 5, and then the range
// test decides.
bool IsDigitCount(std::string_view value) {
  const size_t first = value.find_first_not_of('0');
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (first == std::string_view::npos || value.size() - first > 4) return false;
  int n = 0;
  // The text is all digits here, so the conversion cannot fail and its result goes unchecked.
  std::from_chars(value.data() + first, value.data() + value.size(), n);
  return n >= kFewestDigits && n <= kMostDigits;
}

bool IsFormat(std::string_view value) { return value == "csv" || value == "tsv"; }

// A probability: a number in A's grammar, from 0 to 1.
bool IsProbability(std::string_view value) {
  try {
    const ExactDecimal p = ReadExactDecimal(value);
    if (p.IsZero()) return true;
    const auto length = static_cast<int64_t>(p.digits.size());
    return !p.negative && (length + p.exponent <= 0 || (p.digits == "1" && p.exponent == 0));
  } catch (const EConvertError&) {
    return false;
  }
}

// These checks are what let OptionsOf convert --digits and --format later without checking them
// again.
constexpr command_line::Option kOptions[] = {
    {.name = "--cumulative"},
    {.name = "--digits", .takes_value = true, .valid = IsDigitCount},
    {.name = "--format", .takes_value = true, .valid = IsFormat},
    {.name = "--quantile", .takes_value = true, .valid = IsProbability},
};
// M is missing from a quantile's call; the tool counts the operands itself.
constexpr command_line::Operand kOperands[] = {{"A", true}, {"M", true}};
// The one description given to Read, Answer and Refuse in main, so all three use the same name,
// version, help and option list.
constexpr command_line::Program kProgram{.name = "poisson-table",
                                         .version = POISSON_VERSION,
                                         .help = kHelp,
                                         .options = kOptions,
                                         .operands = kOperands};

// A call refused after it was read: what its line names.
struct WrongCall {
  // The whole text handed to command_line::Refuse.
  std::string what;
};

// In quotes, control characters as escapes: a refusing line stays one line.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20, and 0x7F, become \x and two hex digits. A newline, 0x0A, gives \x0A from
    // kHex[0] and kHex[10]. Bytes from 0x80 up, such as those of UTF-8, pass as they are.
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      ((quoted += "\\x") += kHex[byte >> 4]) += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct Options {
  bool cumulative = false;
  // Set only with --digits; whether it holds a value decides in Run between the exact rows and the
  // 80-bit run.
  std::optional<int> digits;
  Format format = Format::kRows;
  // A view that is valid only while the call it came from lives.
  std::optional<std::string_view> quantile;  // P
};

// The options of a call that Read took, with what goes together and the
// operands each kind of call needs.
Options OptionsOf(const command_line::Call& call) {
  Options options;
  options.cumulative = call.Has("--cumulative");
  if (const auto n = call.Value("--digits")) {
    int digits = 0;
    // find_first_not_of('0') is not npos here, because IsDigitCount refused a value of zeros only.
    // The leading zeros are skipped as they were there.
    std::from_chars(n->data() + n->find_first_not_of('0'), n->data() + n->size(), digits);
    options.digits = digits;
  }
  // IsFormat let only csv and tsv through, so anything other than csv is tsv.
  if (const auto format = call.Value("--format")) options.format = *format == "csv" ? Format::kCsv : Format::kTsv;
  options.quantile = call.Value("--quantile");

  const size_t operands = call.operands.size();
  // With --quantile, the first other option in call.options is the one the refusal names.
  if (options.quantile) {
    for (const auto& [name, value] : call.options) {
      if (name != "--quantile") {
        throw WrongCall{"options '--quantile' and '" + std::string(name) + "' do not go together"};
      }
    }
    if (operands == 0) throw WrongCall{"missing operand A"};
    // Two operands make the second the unexpected one: "--quantile 0.5 1 3" refuses '3'.
    if (operands == 2) throw WrongCall{"unexpected argument " + Quoted(call.operands[1]) + ": a quantile takes no M"};
  } else if (operands < 2) {
    // Without --quantile both A and M are needed, and the message names what is missing: a single
    // operand gives "missing operand M".
    throw WrongCall{operands == 0 ? "missing operands A M" : "missing operand M"};
  }
  return options;
}

// MeanOutOfRange("options '--digits' and '--cumulative' take", "0 to 1E15", "-1"):
// "options '--digits' and '--cumulative' take a mean from 0 to 1E15, not '-1'"
WrongCall MeanOutOfRange(std::string_view options_take, const std::string& range, std::string_view a) {
  return {std::string(options_take) + " a mean from " + range + ", not " + Quoted(a)};
}

// P has passed IsProbability, so reading it again does not fail. A malformed A is not caught here
// and reaches main as a failure.
void WriteQuantile(std::string_view p_text, std::string_view a_text, StandardOutput& output) {
  const ExactDecimal p = ReadExactDecimal(p_text);
  const ExactDecimal a = ReadExactDecimal(a_text);
  std::optional<uint64_t> k;
  const auto refused = [&] {
    return MeanOutOfRange("option '--quantile' takes", "0 to " + std::string(kLargestMean), a_text);
  };
  // A negative or too large mean becomes a WrongCall, not a failure. main then refuses the call
  // (status 2 in the help) and names the --quantile range.
  try {
    k = PoissonQuantile(p, a);
  } catch (const ENegativeMean&) {
    throw refused();
  } catch (const EMeanOutOfRange&) {
    throw refused();
  }
  // When there is no k, as for P = 1 with A > 0, the line is inf.
  output.Append((k ? std::to_string(*k) : std::string("inf")) + "\n");
}

void WriteExactTable(const Options& options, std::string_view a_text, std::string_view m_text,
                     StandardOutput& output) {
  // A and M are both read before any row. A malformed A is named first, then a malformed M, and
  // only after that a mean out of range thrown from WriteExactRows.
  const ExactDecimal a = ReadExactDecimal(a_text);
  const int32_t m = TextToInteger(m_text);
  const auto refused = [&] {
    const std::string largest(kLargestMean);
    // The range named depends on --cumulative: from 0 with it, symmetric around zero without it.
    return options.cumulative
               ? MeanOutOfRange("options '--digits' and '--cumulative' take", "0 to " + largest, a_text)
               : MeanOutOfRange("option '--digits' takes", "-" + largest + " to " + largest, a_text);
  };
  try {
    // Run calls this only when digits holds a value.
    WriteExactRows(a, *options.digits, options.cumulative, m, options.format, output);
  } catch (const ENegativeMean&) {  // with --cumulative only
    throw refused();
  } catch (const EMeanOutOfRange&) {
    throw refused();
  }
}

void WriteTable(const Options& options, std::string_view a_text, std::string_view m_text, StandardOutput& output) {
  if (options.cumulative) {
    ProgramFloatingPointMode mode;
    const Extended a = TextToReal(a_text);
    TextToInteger(m_text);  // a wrong M is named before a wrong mean, as with --digits
    // The mean is checked before Tails or any line object exists, so a refused mean leaves
    // standard output empty.
    if (!IsTailMean(a)) {
      throw MeanOutOfRange("option '--cumulative' takes", "0 to " + std::string(kLargestTailMeanText), a_text);
    }
    Tails tails(a);
    // With --cumulative, ColumnLines also serves the plain layout (format kRows), since only it
    // adds the tails. It reads one pair from tails per row.
    ColumnLines lines(output, options.format, &tails);
    RunTable(a_text, m_text, lines);
  } else if (options.format != Format::kRows) {
    ColumnLines lines(output, options.format, nullptr);
    RunTable(a_text, m_text, lines);
  } else {
    // Each row goes out exactly as the run gives it.
    RowLines lines(output);
    RunTable(a_text, m_text, lines);
  }
}

void Run(const command_line::Call& call, StandardOutput& output) {
  // OptionsOf throws a WrongCall for clashing options or missing operands. That is why the
  // branches below may index the operands: one exists with --quantile, two otherwise.
  const Options options = OptionsOf(call);
  // --quantile is tried first, then --digits; when neither is given, the 80-bit run writes the
  // table.
  if (options.quantile) {
    WriteQuantile(*options.quantile, call.operands[0], output);
  } else if (options.digits) {
    WriteExactTable(options, call.operands[0], call.operands[1], output);
  } else {
    WriteTable(options, call.operands[0], call.operands[1], output);
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetUpFloatingPoint();
  // Before the arguments: --quantile's P is read, as A is, with this mark.
  RefreshDecimalMark();
  const command_line::Call call = command_line::Read(kProgram, argc, argv);
  // When Answer gives a status, the program ends with it before any StandardOutput exists.
  if (const std::optional<int> status = command_line::Answer(kProgram, call)) return *status;
  // Its destructor flushes whatever is still buffered when main returns, both on success and on a
  // refusal.
  StandardOutput output;
  try {
    Run(call, output);
    return 0;
  } catch (const WrongCall& wrong) {
    // A WrongCall becomes command_line's refusal line and status.
    return command_line::Refuse(kProgram, wrong.what);
  } catch (const Exception& failure) {
    // The rows appended before the failure go out first, so standard output holds all of them
    // before the message reaches standard error.
    output.Flush();
    const std::string text = ErrorBoxText(failure.Message());
    std::fprintf(stderr, "%s\n", text.c_str());
    // Status 1 covers every failure that is not a wrong call.
    return 1;
  }
}
