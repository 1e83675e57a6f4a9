// The writers behind FormatRow and ToDecimalForm, for callers that already run
// in the program's floating-point mode and format many values: no allocation,
// no mode switch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/table.h"

// "m=" + 10 digits + " :  " + "-" + 15 digits + mark + "E+4932" is 38; one spare.
inline constexpr size_t kRowTextCapacity = 40;

DecimalForm DecimalFormInProgramMode(Extended p, int precision);

// Write into `out` (kRowTextCapacity bytes) and return the length.
size_t WriteScientificText(char* out, Extended p, char mark);
size_t WriteRow(char* out, int32_t k, Extended p, char mark);
