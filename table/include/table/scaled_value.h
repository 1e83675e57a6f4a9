// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A value far beyond the Extended range in both directions: the tails of the
// law reach 10^-17606499845 and beyond.
#pragma once

#include <cstdint>

#include "table/table.h"

// significand x 10^exponent, the significand +0 (the value 0) or positive
// and finite, not necessarily in [1, 10): the tails come with the exponent
// of the anchor their terms started from, and their text and logarithm put
// the significand into [1, 10) themselves.
struct ScaledValue {
  Extended significand;
  int64_t exponent;
};
