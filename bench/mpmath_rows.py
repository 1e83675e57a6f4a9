#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""The rows k = 1 ... m of P(X = k) to n digits with mpmath, the yardstick
bench/compare-with-mpmath times the exact rows against:

  mpmath_rows.py formula A M N      mp.power(a, k) * mp.exp(-a) / mp.factorial(k) for each k
  mpmath_rows.py recurrence A M N   p = p * a / k from p = e^-a

at N digits and a few more, each row printed as the tool prints its own."""
import sys

from mpmath import mp, mpf

mode, a_text, m, n = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
mp.dps = n + 5
a = mpf(a_text)
lines = []
if mode == "formula":
    for k in range(1, m + 1):
        p = mp.power(a, k) * mp.exp(-a) / mp.factorial(k)
        lines.append("m=%4d :  %s" % (k, mp.nstr(p, n, min_fixed=1, max_fixed=0)))
else:
    p = mp.exp(-a)
    for k in range(1, m + 1):
        p = p * a / k
        lines.append("m=%4d :  %s" % (k, mp.nstr(p, n, min_fixed=1, max_fixed=0)))
sys.stdout.write("\n".join(lines) + "\n")
