// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
/* The yardstick for poisson-table: the same recurrence in plain C, each term
   printed with printf. Not part of the program. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: printf-loop A M\n");
    return 2;
  }
  const long double a = strtold(argv[1], NULL);
  const long m = strtol(argv[2], NULL, 10);
  long double p = expl(-a);
  for (long k = 1; k <= m; ++k) {
    p = p * a / k;
    printf("%.14LE\n", p);
  }
  return 0;
}
