// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The probability table: reading the two inputs, the terms of the law
// P(X = k) = a^k e^-a / k!, and the text of each row. No window, no Qt.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// Extended: the x87 80-bit format (sign, 15-bit exponent, 64-bit significand
// with its integer bit), as the compiler's long double or as a plain struct
// whose first ten bytes are the format's; either way its bytes are copied in
// and out with memcpy.
#include "table/extended.h"

// ---------------------------------------------------------------------------
// Failures. Every failure is one of these; the message is what the error box
// shows, before its full stop.

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A text that is no valid number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A fault of the processor.
class EExternal : public Exception {
 public:
  using Exception::Exception;
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
};
class EInvalidOp : public EMathError {
 public:
  using EMathError::EMathError;
};
class EZeroDivide : public EMathError {
 public:
  using EMathError::EMathError;
};
class EOverflow : public EMathError {
 public:
  using EMathError::EMathError;
};
class EUnderflow : public EMathError {
 public:
  using EMathError::EMathError;
};

// ---------------------------------------------------------------------------
// The decimal mark: one character for the whole process, shared by the reader
// of real numbers and the row format. "." until something better is known.

char DecimalMark();
void SetDecimalMark(char mark);
// Reads the mark again from the locale of the environment (LC_ALL, else
// LC_NUMERIC, else LANG): its decimal point when that is one ASCII character,
// "." otherwise.
void RefreshDecimalMark();

// ---------------------------------------------------------------------------
// Readers. Texts are UTF-8; every byte of 0x80 or above is a foreign character.

// Reads a real number: blanks, an optional sign, digits with at most one
// DecimalMark, an optional exponent, blanks. Values beyond the Extended range
// are refused; values below it become subnormal or zero. With DecimalMark ',':
//   "  2,5  " -> 2.5      "-,5" -> -0.5      "1E" -> 1      "-0" -> -0
//   "0.5", "1 E5", "1E5000", "1E4933"  -> EConvertError
// Runs its arithmetic in the program's floating-point mode whatever the
// caller's, and leaves the caller's control word and flags as they were.
Extended TextToReal(std::string_view text);

// Reads a 32-bit integer: blanks, an optional sign, decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing after them.
//   "  5" -> 5    "-2147483648" -> -2147483648    "$FFFFFFFF" -> -1
//   "5 ", "1e3", "2147483648"  -> EConvertError
int32_t TextToInteger(std::string_view text);

// ---------------------------------------------------------------------------
// Row format.

// |p| = 0.D0 D1 D2 ... x 10^exponent, digits NUL-terminated, no leading or
// trailing '0'. exponent 32767 marks an infinity, -32768 a NaN; zero and
// subnormal values have no digits and exponent 0.
struct DecimalForm {
  int16_t exponent;
  bool negative;
  char digits[19];
};

// x * 10^n through three tables of powers of ten, the smallest factor first;
// n >= 5120 gives +inf and n <= -5120 gives +0.
Extended ScaleByPowerOfTen(Extended x, int n);

// The decimal digits of p, rounded half up on the 18-digit form to
// `precision` digits (2 <= precision <= 18).
DecimalForm ToDecimalForm(Extended p, int precision);

// p with 15 significant digits:
//   1 -> "1.00000000000000E+000"     -0 -> "0.00000000000000E+000"
//   -e -> "-2.71828182845905E+000"   +inf -> "INF"     NaN -> "NAN"
std::string ScientificText(Extended p);

// One row of the table:
//   (1, 0.36787944117144233) -> "m=   1 :  3.67879441171442E-001"
//   (10000, 0)               -> "m=10000 :  0.00000000000000E+000"
std::string FormatRow(int32_t k, Extended p);

// ---------------------------------------------------------------------------
// A run.

// Where the rows of a run go.
class OutputArea {
 public:
  virtual ~OutputArea() = default;
  // The run has read a and m and computed e^-a, and is about to clear the
  // output and write m rows (none when m <= 0). An output that cannot hold
  // them refuses here by throwing, before anything is cleared.
  virtual void Begin(int32_t /*m*/) {}
  virtual void Clear() = 0;
  virtual void AppendLine(std::string_view line) = 0;
};

// Reads a from textA and m from textM, computes e^-a, lets the output begin,
// clears it and appends the rows k = 1 ... m. A failure leaves by its
// exception: EConvertError for either text and EOverflow for e^-a (nothing
// cleared), the output's own refusal from Begin (nothing cleared), EOverflow
// when a term is beyond the Extended range (the rows before it stay).
void RunTable(std::string_view textA, std::string_view textM, OutputArea& output);
