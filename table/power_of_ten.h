// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The three tables behind ScaleByPowerOfTen: 10^i, 10^(32 i) and 10^(512 i),
// each the Extended value nearest to its power of ten.
#pragma once

#include "table/table.h"

inline constexpr int kScaleLimit = 5120;  // 10^5120 is beyond the Extended range

extern const Extended kTenToThe[32];          // 10^0 ... 10^31
extern const Extended kTenToThe32Times[16];   // index i: 10^(32 i), i = 0 ... 15
extern const Extended kTenToThe512Times[10];  // index j: 10^(512 j), j = 0 ... 9
