// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The exact rows as poisson-table --digits writes them.
#pragma once

#include <cstdint>

#include "exact/exact.h"
#include "standard_output.h"
#include "table_lines.h"

// The rows k = 1 ... m (none for m < 1), each value correctly rounded to
// `digits` significant digits, in the format (CSV and TSV after their
// header), with both tails when `cumulative`:
//   a = 1, N = 3, kRows, cumulative: "m=   1 :  3.68E-001  7.36E-001  2.64E-001"
//   a = 1, N = 3, kCsv:              "1,3.68E-001"
// Throws what ExactRows throws before it writes anything.
void WriteExactRows(const ExactDecimal& a, int digits, bool cumulative, int32_t m, Format format,
                    StandardOutput& output);
