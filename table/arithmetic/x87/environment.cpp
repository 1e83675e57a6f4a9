// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The program's mode and the flags on the x87 unit.
#include "table/floating_point.h"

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
static_assert(sizeof(X87Environment) == 28);

// Status bits 11-13 say which register is the top of the stack.
constexpr uint16_t kStackTopField = 0x3800;

}  // namespace

uint16_t ControlWord() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

uint16_t StatusWord() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=a"(sw));
  return sw;
}

void ClearFloatingPointFlags() { asm volatile("fnclex" ::: "memory"); }

void LoadControlAndStatus(uint16_t control, uint16_t status) {
  X87Environment env;
  asm volatile("fnstenv %0" : "=m"(env) : : "memory");
  env.control = control;
  env.status = static_cast<uint16_t>((env.status & kStackTopField) | (status & ~kStackTopField));
  asm volatile("fldenv %0" : : "m"(env) : "memory");
}

void SetUpFloatingPoint() {
  const uint16_t control = kProgramControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control) : "memory");
}

ProgramFloatingPointMode::ProgramFloatingPointMode() : caller_control_(ControlWord()), caller_status_(StatusWord()) {
  const uint16_t control = kProgramControlWord;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
}

ProgramFloatingPointMode::~ProgramFloatingPointMode() { LoadControlAndStatus(caller_control_, caller_status_); }
