// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Every value of the table lives in the x87 80-bit format: the compiler's
// long double, computed by the x87 unit.
#pragma once

#include <limits>

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64 && std::numeric_limits<Extended>::max_exponent == 16384,
              "the x87 arithmetic needs long double to be the x87 80-bit format");
