// The writers behind FormatRow and ToDecimalForm, for callers that already run
// in the program's floating-point mode and format many values: no allocation,
// no mode switch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/table.h"

// "m=" + 10 digits + " :  " + "-" + 15 digits + mark + "E+4932" is 39.
inline constexpr size_t kRowTextCapacity = 40;

inline constexpr int16_t kInfiniteExponent = 32767;
inline constexpr int16_t kNotANumberExponent = -32768;
inline constexpr int kMostDigits = 18;  // 10^18 < 2^63: every 18-digit integer is exact

// The decimal form with all `precision` digits kept, trailing zeros included;
// for zero and subnormal values the digits are all '0' and the exponent is 0.
struct PaddedDecimalForm {
  int16_t exponent;  // as in DecimalForm, kInfiniteExponent and kNotANumberExponent included
  bool negative;
  bool zero;
  char digits[kMostDigits];
};

PaddedDecimalForm PaddedDecimalFormInProgramMode(Extended p, int precision);

// Write into `out` (kRowTextCapacity bytes) and return the length.
size_t WriteScientificText(char* out, Extended p, char mark);
size_t WriteRow(char* out, int32_t k, Extended p, char mark);
