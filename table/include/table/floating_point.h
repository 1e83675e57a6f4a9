// The x87 unit: the program's one floating-point mode, and the conditions that
// count as arithmetic errors. Traps stay masked (they would also fire inside
// library code); instead the status flags are tested after each operation
// whose result could be faulty, before that result is stored.
#pragma once

#include <cstdint>

// 64-bit significand (bits 8-9 = 11), round to nearest even (bits 10-11 = 00),
// every exception masked (bits 0-5).
inline constexpr uint16_t kProgramControlWord = 0x037F;

// Status-word flags.
inline constexpr uint16_t kInvalidFlag = 0x0001;
inline constexpr uint16_t kDenormalFlag = 0x0002;
inline constexpr uint16_t kZeroDivideFlag = 0x0004;
inline constexpr uint16_t kOverflowFlag = 0x0008;
inline constexpr uint16_t kUnderflowFlag = 0x0010;
inline constexpr uint16_t kInexactFlag = 0x0020;
inline constexpr uint16_t kStackFaultFlag = 0x0040;
inline constexpr uint16_t kExceptionFlags = 0x007F;
// The conditions that stop a computation; denormal operands, underflow and
// inexact results pass quietly.
inline constexpr uint16_t kErrorFlags = kInvalidFlag | kZeroDivideFlag | kOverflowFlag;

inline uint16_t ControlWord() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

inline uint16_t StatusWord() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=a"(sw));
  return sw;
}

// The status once `result` has been computed: taking the value as an operand
// keeps the compiler from reading the flags before the operation.
inline uint16_t StatusAfter(long double result) {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=a"(sw) : "f"(result));
  return sw;
}

// Rounds to an integer by the current rounding mode (in the program's mode:
// to nearest, ties to even).
inline long double RoundToInteger(long double x) {
  asm("frndint" : "+t"(x));
  return x;
}

inline void ClearFloatingPointFlags() { asm volatile("fnclex" ::: "memory"); }

// The processor's faults, as the operating system names them.
enum class FloatingPointFault {
  kInvalidOperation,
  kStackCheck,
  kInexactResult,
  kDivideByZero,
  kOverflow,
  kUnderflow,
  kDenormalOperand,
};

// Throws the exception that stands for a fault: EInvalidOp, EZeroDivide,
// EOverflow or EUnderflow with its message.
[[noreturn]] void RaiseFloatingPointFault(FloatingPointFault fault);

// Loads a control word and a status word (exception flags and all) as a
// caller had them; the register stack stays as it is, since it may hold a
// value being returned right now. Only masked flags may be set, or the next
// x87 instruction traps.
void LoadControlAndStatus(uint16_t control, uint16_t status);

// Puts the unit into the program's mode: empty register stack, no flag set,
// kProgramControlWord. Called at start-up.
void SetUpFloatingPoint();

// Clears the flags and throws the exception of the first error condition in
// `status` (invalid operation, then division by zero, then overflow).
[[noreturn]] void RaiseFloatingPointError(uint16_t status);

// The test after an operation: raises its error, if it had one, before the
// caller stores `result` anywhere.
inline void CheckFloatingPoint(long double result) {
  const uint16_t status = StatusAfter(result);
  if (status & kErrorFlags) [[unlikely]]
    RaiseFloatingPointError(status);
}

// For the life of one object the unit runs in the program's mode with clear
// flags; afterwards the caller's control word and flags are back as they were.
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
