// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// poisson-table A M: the rows of one run on standard output, one a line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "command_line/command_line.h"
#include "error_text/error_text.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// Collects lines and writes them in large blocks.
class StandardOutput : public OutputArea {
 public:
  StandardOutput() : buffer_(new char[kBlockSize]) {}
  ~StandardOutput() override { Flush(); }

  void Clear() override {}  // nothing has been written before a run's rows

  void AppendLine(std::string_view line) override {
    if (used_ + line.size() + 1 > kBlockSize) Flush();
    std::memcpy(buffer_.get() + used_, line.data(), line.size());
    used_ += line.size();
    buffer_[used_++] = '\n';
  }

  void Flush() {
    const char* data = buffer_.get();
    size_t left = used_;
    while (left > 0) {
      const ssize_t written = write(STDOUT_FILENO, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        std::fprintf(stderr, "poisson-table: cannot write the rows: %s\n", std::strerror(errno));
        _exit(1);
      }
      data += written;
      left -= static_cast<size_t>(written);
    }
    used_ = 0;
  }

 private:
  // Longer than any line (a row is at most 39 characters), and small: this
  // many bytes of fresh pages cost more to touch than their writes save.
  static constexpr size_t kBlockSize = size_t{64} << 10;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

constexpr char kHelp[] =
    "usage: poisson-table A M\n"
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
    "The decimal mark of A and of the rows is that of the locale named by LC_ALL,\n"
    "else LC_NUMERIC, else LANG; \".\" when none is set or the locale is not\n"
    "installed. Under LC_ALL=ru_RU.UTF-8 the mean is written 2,5 and the rows use a\n"
    "comma.\n"
    "\n"
    "Exit status: 0 when every row is written; 1 when A or M is no valid number,\n"
    "a term grows beyond the extended range (the rows before it are written, the\n"
    "message goes to standard error) or the rows cannot be written; 2 on a wrong\n"
    "call. Options count only as the sole argument: -1 3 is a table.\n";

constexpr command_line::Operand kOperands[] = {{"A"}, {"M"}};
constexpr command_line::Program kProgram{
    .name = "poisson-table", .version = POISSON_VERSION, .help = kHelp, .operands = kOperands};

}  // namespace

int main(int argc, char** argv) {
  const command_line::Call call = command_line::Read(kProgram, argc, argv);
  if (const std::optional<int> status = command_line::Answer(kProgram, call)) return *status;
  SetUpFloatingPoint();
  RefreshDecimalMark();
  StandardOutput output;
  try {
    RunTable(call.operands[0], call.operands[1], output);
  } catch (const Exception& failure) {
    output.Flush();
    const std::string text = ErrorBoxText(failure.Message());
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
  }
  return 0;
}
