// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The exact rows and the quantile as a program of their own, for the oracle
// that compares whole runs and for timing them as whole processes
// (bench/compare-with-mpmath):
//   exact-rows A M N [--cumulative] [--mark C]   the rows k = 1 ... M to N digits
//   exact-rows --quantile P A [--mark C]         the quantile
// The decimal mark, '.' unless given, is the one read and written.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/exact.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: exact-rows A M N [--cumulative] [--mark C] | exact-rows --quantile P A [--mark C]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool cumulative = false, quantile = false;
  std::vector<std::string_view> values;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--cumulative") {
      cumulative = true;
    } else if (args[i] == "--quantile") {
      quantile = true;
    } else if (args[i] == "--mark" && i + 1 < args.size() && args[i + 1].size() == 1) {
      SetDecimalMark(args[++i][0]);
    } else {
      values.push_back(args[i]);
    }
  }
  try {
    if (quantile) {
      if (values.size() != 2 || cumulative) return Usage();
      const std::optional<uint64_t> k = PoissonQuantile(ReadExactDecimal(values[0]), ReadExactDecimal(values[1]));
      std::printf("%s\n", k ? std::to_string(*k).c_str() : "inf");
      return 0;
    }
    if (values.size() != 3) return Usage();
    const int32_t m = TextToInteger(values[1]);
    ExactRows rows(ReadExactDecimal(values[0]), TextToInteger(values[2]), cumulative, m);
    std::string out;
    for (int32_t k = 1; k <= m; ++k) {
      AppendRowText(out, rows.Next(), cumulative, DecimalMark());
      out += '\n';
      if (out.size() >= 65536) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  } catch (const EExactArgument& e) {
    std::fprintf(stderr, "exact-rows: %s\n", e.Message().c_str());
    return 2;
  } catch (const Exception& e) {
    std::fprintf(stderr, "exact-rows: %s\n", e.Message().c_str());
    return 1;
  }
}
