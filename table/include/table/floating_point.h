// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The program's one floating-point mode and the conditions that count as
// arithmetic errors, whichever arithmetic computes the table: the x87 unit,
// or the software arithmetic, which only knows this mode. Traps stay masked
// (they would also fire inside library code); instead the flags are tested
// after each operation whose result could be faulty, before that result is
// stored.
#pragma once

#include <cstdint>

#include "exception_flags/exception_flags.h"

// The x87 control word of the mode: 64-bit significand (bits 8-9 = 11), round
// to nearest even (bits 10-11 = 00), every exception masked (bits 0-5).
inline constexpr uint16_t kProgramControlWord = 0x037F;

// The x87's own exception bit beside the six: a register stack that
// overflowed or underflowed, raised together with the invalid flag. The
// software arithmetic has no register stack and never raises it.
inline constexpr uint16_t kStackFaultFlag = 0x0040;
// Every exception bit of the x87 status word.
inline constexpr uint16_t kSixFlagsAndStackFault = kSixExceptionFlags | kStackFaultFlag;
// The conditions that stop a computation; denormal operands, underflow and
// inexact results pass quietly.
inline constexpr uint16_t kErrorFlags = kInvalidFlag | kZeroDivideFlag | kOverflowFlag;

// The functions below are the chosen arithmetic's, in its environment.cpp
// (table/arithmetic/*/): this header has no source of its own, so that the
// arithmetic implements it without depending on the code that uses it.

// The control word in force; the software arithmetic's is always
// kProgramControlWord.
uint16_t ControlWord();
// The status word: the exception flags raised so far (the x87's also holds
// its register stack's state).
uint16_t StatusWord();
void ClearFloatingPointFlags();

// Loads a control word and a status word (exception flags and all) as a
// caller had them; the x87's register stack stays as it is, since it may
// hold a value being returned right now. Only masked flags may be set, or the
// next x87 instruction traps. The software arithmetic takes the flags and
// keeps its one mode.
void LoadControlAndStatus(uint16_t control, uint16_t status);

// Puts the arithmetic into the program's mode: no flag set, and for the x87
// an empty register stack and kProgramControlWord. Called at start-up.
void SetUpFloatingPoint();

// For the life of one object the arithmetic runs in the program's mode with
// clear flags; afterwards the caller's control word and flags are back as
// they were. Code outside the table (the window's event processing between
// batches of rows) runs in one, so that it cannot leave a flag behind for the
// run's next test.
class ProgramFloatingPointMode {
 public:
  ProgramFloatingPointMode();
  ~ProgramFloatingPointMode();
  ProgramFloatingPointMode(const ProgramFloatingPointMode&) = delete;
  ProgramFloatingPointMode& operator=(const ProgramFloatingPointMode&) = delete;

 private:
  uint16_t caller_control_;
  uint16_t caller_status_;
};
