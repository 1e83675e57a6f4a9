// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "table/floating_point.h"

#include "floating_point_error.h"
#include "table/table.h"

// The invalid-operation and stack-check faults both end as EInvalidOp; a value outside the four
// cases falls past the switch to the same exception.
[[noreturn]] void RaiseFloatingPointFault(FloatingPointFault fault) {
  switch (fault) {
    case FloatingPointFault::kInvalidOperation:
    case FloatingPointFault::kStackCheck:
      throw EInvalidOp("Invalid floating point operation");
    case FloatingPointFault::kDivideByZero:
      throw EZeroDivide("Floating point division by zero");
    case FloatingPointFault::kOverflow:
      throw EOverflow("Floating point overflow");
  }
  throw EInvalidOp("Invalid floating point operation");
}

[[noreturn]] void RaiseFloatingPointError(uint16_t status) {
  // Flags are cleared first, so the next test does not see them again. A status with both the
  // invalid and zero-divide bits gives EInvalidOp, and one with neither gives EOverflow.
  ClearFloatingPointFlags();
  if (status & kInvalidFlag)
    RaiseFloatingPointFault((status & kStackFaultFlag) ? FloatingPointFault::kStackCheck
                                                       : FloatingPointFault::kInvalidOperation);
  if (status & kZeroDivideFlag) RaiseFloatingPointFault(FloatingPointFault::kDivideByZero);
  RaiseFloatingPointFault(FloatingPointFault::kOverflow);
}
