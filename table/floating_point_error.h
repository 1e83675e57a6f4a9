// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// How an error condition of the arithmetic becomes an exception.
#pragma once

#include <cstdint>

// The processor's faults that the program's mode can raise, as the operating
// system names them.
enum class FloatingPointFault {
  kInvalidOperation,
  kStackCheck,
  kDivideByZero,
  kOverflow,
};

// Throws the exception that stands for a fault: EInvalidOp, EZeroDivide or
// EOverflow with its message.
[[noreturn]] void RaiseFloatingPointFault(FloatingPointFault fault);

// Clears the flags and throws the exception of the first error condition in
// `status` (invalid operation, then division by zero, then overflow).
[[noreturn]] void RaiseFloatingPointError(uint16_t status);
