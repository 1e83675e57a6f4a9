// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The exact rows as a program of their own, for timing them against other
// programs as whole processes (bench/compare-with-mpmath) until the tool
// takes them:
//   exact-rows A M N [--cumulative]     the rows k = 1 ... M to N digits
//   exact-rows --quantile P A           the quantile
// The decimal mark is '.'.
#include <cstdio>
#include <cstring>
#include <string>

#include "exact/exact.h"

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::strcmp(argv[1], "--quantile") == 0) {
      const auto k = PoissonQuantile(ReadExactDecimal(argv[2]), ReadExactDecimal(argv[3]));
      std::printf("%s\n", k ? std::to_string(*k).c_str() : "inf");
      return 0;
    }
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "--cumulative") == 0)) {
      std::fprintf(stderr, "usage: exact-rows A M N [--cumulative] | exact-rows --quantile P A\n");
      return 2;
    }
    const bool cumulative = argc == 5;
    const int32_t m = TextToInteger(argv[2]);
    ExactRows rows(ReadExactDecimal(argv[1]), static_cast<int>(TextToInteger(argv[3])), cumulative, m);
    std::string out;
    for (int32_t k = 1; k <= m; ++k) {
      AppendRowText(out, rows.Next(), cumulative, '.');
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
