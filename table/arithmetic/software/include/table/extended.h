// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Every value of the table lives in the x87 80-bit format, computed in
// integer code: the first ten bytes of an Extended are the format's.
#pragma once

#include "software_arithmetic/software_arithmetic.h"

using Extended = software::Extended;
