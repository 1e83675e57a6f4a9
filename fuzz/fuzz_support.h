// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the fuzz targets share: putting the x87 unit into a caller's mode
// picked by one input byte, reading it back, and failing loudly.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <variant>

#include "table/floating_point.h"
#include "table/table.h"

namespace fuzz {

// A finding: print it and abort, which libFuzzer reports with the input.
[[noreturn]] inline void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] inline void Fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("FINDING: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

// An Extended as this machine's long double, the x87 format, for checks that
// compute with it whichever arithmetic the table uses.
inline long double AsLongDouble(Extended x) {
  long double value = 0;
  std::memcpy(&value, &x, 10);
  return value;
}

// A text as C escapes, so that blanks, tabs and bytes above 0x7F show.
inline std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out;
}

// The caller's side of a call: a control word and the exception flags that
// are already raised when the call begins.
struct CallerMode {
  uint16_t control;
  uint16_t flags;
};

inline constexpr CallerMode kProgramMode{kProgramControlWord, 0};

// Bits 2-3 of `selector`: rounding; bits 4-5: precision; bits 6-7: which
// exceptions are unmasked and which flags are already raised. Only masked
// flags are raised: an unmasked one would trap at the next x87 instruction.
inline CallerMode CallerModeFrom(uint8_t selector) {
  const uint16_t rounding = (selector >> 2) & 3;
  uint16_t precision = (selector >> 4) & 3;
  if (precision == 1) precision = 3;  // 01 is reserved
  struct MasksAndFlags {
    uint16_t masks, flags;
  };
  static constexpr MasksAndFlags kKinds[4] = {
      {0x3F, 0x00},  // every exception masked, nothing raised
      {0x3F, kDenormalFlag | kUnderflowFlag | kInexactFlag},
      // Invalid operation, division by zero and overflow trap, as in a
      // program that wants its arithmetic faults as exceptions.
      {0x32, kDenormalFlag | kUnderflowFlag | kInexactFlag},
      {0x3F, 0x3F},  // every flag already raised, overflow included
  };
  const MasksAndFlags kind = kKinds[selector >> 6];
  return {static_cast<uint16_t>(0x0040 | kind.masks | precision << 8 | rounding << 10), kind.flags};
}

// Loads the control word and the flags; the register stack stays as it is.
inline void LoadMode(CallerMode mode) { LoadControlAndStatus(mode.control, mode.flags & kSixFlagsAndStackFault); }

// The parts of the status word a call must leave alone: the exception flags,
// the error summary bit and the top of the register stack (a call that leaves
// a value behind on the stack moves it).
inline constexpr uint16_t kKeptStatusBits = 0x38FF;

struct UnitState {
  uint16_t control;
  uint16_t status;
};

inline UnitState CurrentUnitState() { return {ControlWord(), StatusWord()}; }

inline void ExpectUnchanged(UnitState before, UnitState after, const char* what, std::string_view input) {
  if (before.control != after.control ||
      (before.status & kKeptStatusBits) != (after.status & kKeptStatusBits))
    Fail("%s changed the x87 state: control %04X -> %04X, status %04X -> %04X, input \"%s\"", what,
         before.control, after.control, before.status, after.status, Escaped(input).c_str());
}

// Calls a reader on `text` with the unit in the caller's mode and checks that
// it leaves the unit as it found it. Gives the value, or the message of the
// EConvertError; any other exception is a finding.
template <class Value, class Reader>
std::variant<Value, std::string> ReadUnder(CallerMode mode, const char* what, std::string_view text,
                                           Reader reader) {
  std::variant<Value, std::string> result;
  std::string other;
  LoadMode(mode);
  const UnitState before = CurrentUnitState();
  try {
    result = reader(text);
  } catch (const EConvertError& e) {
    result = e.Message();
  } catch (const std::exception& e) {
    other = std::string("exception other than EConvertError: ") + e.what();
  } catch (...) {
    other = "exception of no known class";
  }
  const UnitState after = CurrentUnitState();
  LoadMode(kProgramMode);
  if (!other.empty()) Fail("%s(\"%s\"): %s", what, Escaped(text).c_str(), other.c_str());
  ExpectUnchanged(before, after, what, text);
  return result;
}

}  // namespace fuzz
