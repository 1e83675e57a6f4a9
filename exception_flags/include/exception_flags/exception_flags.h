// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The six exception flags of the 80-bit arithmetic, at their places in the
// x87 status word: the x87 unit raises them, the software arithmetic raises
// the same ones for the same operands, and the table tests them whichever of
// the two computes.
#pragma once

#include <cstdint>

inline constexpr uint16_t kInvalidFlag = 0x0001;
inline constexpr uint16_t kDenormalFlag = 0x0002;
inline constexpr uint16_t kZeroDivideFlag = 0x0004;
inline constexpr uint16_t kOverflowFlag = 0x0008;
inline constexpr uint16_t kUnderflowFlag = 0x0010;
inline constexpr uint16_t kInexactFlag = 0x0020;

inline constexpr uint16_t kSixExceptionFlags =
    kInvalidFlag | kDenormalFlag | kZeroDivideFlag | kOverflowFlag | kUnderflowFlag | kInexactFlag;
