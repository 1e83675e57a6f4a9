/*
 * The x87 side of the program's floating-point mode: status words and faults become the table's
 * exceptions, control and status words go in through the stored environment so that the register
 * stack's top stays put, and start-up resets the unit. ProgramFloatingPointMode reads the caller's
 * control and status words before it switches to the program's mode, and hands both to
 * LoadControlAndStatus when it dies, so the object's scope brackets the code that runs in that
 * mode.
 */
#include "table/floating_point.h"

#include "table/table.h"

namespace {

// The layout that fnstenv writes and fldenv reads in 64-bit mode.
struct X87Environment {
  uint16_t control, unused0;
  uint16_t status, unused1;
  uint16_t tag, unused2;
  uint32_t instruction_offset;
  uint16_t instruction_selector, opcode;
  uint32_t operand_offset;
  uint16_t operand_selector, unused3;
};
// fnstenv and fldenv move exactly 28 bytes in this mode, so any padding would shift every field
// after it.
static_assert(sizeof(X87Environment) == 28);

// Status bits 11-13 say which register is the top of the stack.
constexpr uint16_t kStackTopField = 0x3800;

}  // namespace

[[noreturn]] void RaiseFloatingPointFault(FloatingPointFault fault) {
  switch (fault) {
    case FloatingPointFault::kInvalidOperation:
    case FloatingPointFault::kStackCheck:
    case FloatingPointFault::kInexactResult:
      throw EInvalidOp("Invalid floating point operation");
    case FloatingPointFault::kDivideByZero:
      throw EZeroDivide("Floating point division by zero");
    case FloatingPointFault::kOverflow:
      throw EOverflow("Floating point overflow");
    case FloatingPointFault::kUnderflow:
    case FloatingPointFault::kDenormalOperand:
      throw EUnderflow("Floating point underflow");
  }
  throw EInvalidOp("Invalid floating point operation");
}

[[noreturn]] void RaiseFloatingPointError(uint16_t status) {
  ClearFloatingPointFlags();
  if (status & kInvalidFlag)
    RaiseFloatingPointFault((status & kStackFaultFlag) ? FloatingPointFault::kStackCheck
                                                       : FloatingPointFault::kInvalidOperation);
  if (status & kZeroDivideFlag) RaiseFloatingPointFault(FloatingPointFault::kDivideByZero);
  RaiseFloatingPointFault(FloatingPointFault::kOverflow);
}

void LoadControlAndStatus(uint16_t control, uint16_t status) {
  X87Environment env;
  asm volatile("fnstenv %0" : "=m"(env) : : "memory");
  env.control = control;
  // Bits 11-13 come from the unit as it is now and the rest from the caller; restoring an older
  // top would misplace values pushed since.
  env.status = static_cast<uint16_t>((env.status & kStackTopField) | (status & ~kStackTopField));
  asm volatile("fldenv %0" : : "m"(env) : "memory");
}

void SetUpFloatingPoint() {
  const uint16_t control = kProgramControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control) : "memory");
}

ProgramFloatingPointMode::ProgramFloatingPointMode()
    : caller_control_(ControlWord()), caller_status_(StatusWord()) {
  const uint16_t control = kProgramControlWord;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
}

ProgramFloatingPointMode::~ProgramFloatingPointMode() { LoadControlAndStatus(caller_control_, caller_status_); }
