// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The x87 itself, one instruction at a time, in the program's mode: each call
// starts from a freshly initialised unit (fninit loads control word 0x037F:
// 64-bit significand, rounding to nearest, every exception masked), loads
// the operands from their ten bytes (which raises nothing), runs the
// instruction and stores the result's ten bytes and the six exception flags.
#pragma once

#include <cstdint>

#include "software_arithmetic/software_arithmetic.h"

namespace x87 {

using software::Extended;
using software::Ordering;

struct Outcome {
  Extended value;
  uint16_t flags;
};

struct OrderingOutcome {
  Ordering ordering;
  uint16_t flags;
};

// Ten bytes as fldt and fstpt see them.
struct alignas(16) Bytes {
  unsigned char b[16];
};

inline Bytes BytesOf(Extended x) {
  Bytes r{};
  __builtin_memcpy(r.b, &x.significand, 8);
  __builtin_memcpy(r.b + 8, &x.sign_exponent, 2);
  return r;
}

inline Extended ExtendedOf(const Bytes& r) {
  Extended x;
  __builtin_memcpy(&x.significand, r.b, 8);
  __builtin_memcpy(&x.sign_exponent, r.b + 8, 2);
  return x;
}

// The six exception flags of a status word, without the stack fault and the
// register stack's state.
inline uint16_t SixFlags(uint16_t status) { return status & kSixExceptionFlags; }

#define X87_CLOBBERS "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory"

// a in st(0), b in st(1); `instruction` leaves the result in st(0).
#define X87_BINARY(name, instruction)                                                                               \
  inline Outcome name(Extended a, Extended b) {                                                                     \
    const Bytes x = BytesOf(a), y = BytesOf(b);                                                                     \
    Bytes r{};                                                                                                      \
    uint16_t status;                                                                                                \
    asm volatile("fninit\n\tfldt %[y]\n\tfldt %[x]\n\t" instruction "\n\tfstpt %[r]\n\tfstp %%st(0)\n\tfnstsw %[s]" \
                 : [r] "=m"(r), [s] "=am"(status)                                                                   \
                 : [x] "m"(x), [y] "m"(y)                                                                           \
                 : X87_CLOBBERS);                                                                                   \
    return {ExtendedOf(r), SixFlags(status)};                                                                       \
  }

// st(0) := st(0) op st(1), the second operand staying in st(1).
X87_BINARY(Add, "fadd %%st(1), %%st")
X87_BINARY(Subtract, "fsub %%st(1), %%st")
X87_BINARY(Multiply, "fmul %%st(1), %%st")
X87_BINARY(Divide, "fdiv %%st(1), %%st")
X87_BINARY(ScaleByPowerOfTwo, "fscale")

#define X87_UNARY(name, instruction)                                                   \
  inline Outcome name(Extended a) {                                                    \
    const Bytes x = BytesOf(a);                                                        \
    Bytes r{};                                                                         \
    uint16_t status;                                                                   \
    asm volatile("fninit\n\tfldt %[x]\n\t" instruction "\n\tfstpt %[r]\n\tfnstsw %[s]" \
                 : [r] "=m"(r), [s] "=am"(status)                                      \
                 : [x] "m"(x)                                                          \
                 : X87_CLOBBERS);                                                      \
    return {ExtendedOf(r), SixFlags(status)};                                          \
  }

X87_UNARY(RoundToInteger, "frndint")
X87_UNARY(Negate, "fchs")
X87_UNARY(TwoToThePowerMinusOne, "f2xm1")

inline Outcome FromInteger(int32_t n) {
  Bytes r{};
  uint16_t status;
  asm volatile("fninit\n\tfildl %[n]\n\tfstpt %[r]\n\tfnstsw %[s]"
               : [r] "=m"(r), [s] "=am"(status)
               : [n] "m"(n)
               : X87_CLOBBERS);
  return {ExtendedOf(r), SixFlags(status)};
}

inline Outcome Log2OfE() {
  Bytes r{};
  uint16_t status;
  asm volatile("fninit\n\tfldl2e\n\tfstpt %[r]\n\tfnstsw %[s]" : [r] "=m"(r), [s] "=am"(status) : : X87_CLOBBERS);
  return {ExtendedOf(r), SixFlags(status)};
}

// fcomi / fucomi of st(0) = a with st(1) = b: ZF, PF, CF give the ordering.
#define X87_COMPARE(name, instruction)                                                                        \
  inline OrderingOutcome name(Extended a, Extended b) {                                                       \
    const Bytes x = BytesOf(a), y = BytesOf(b);                                                               \
    uint16_t status;                                                                                          \
    bool zero, parity, carry;                                                                                 \
    asm volatile("fninit\n\tfldt %[y]\n\tfldt %[x]\n\t" instruction " %%st(1), %%st\n\tfnstsw %[s]\n\tfninit" \
                 : [s] "=am"(status), "=@ccz"(zero), "=@ccp"(parity), "=@ccc"(carry)                          \
                 : [x] "m"(x), [y] "m"(y)                                                                     \
                 : X87_CLOBBERS);                                                                             \
    const Ordering o = parity  ? Ordering::kUnordered                                                         \
                       : zero  ? Ordering::kEqual                                                             \
                       : carry ? Ordering::kLess                                                              \
                               : Ordering::kGreater;                                                          \
    return {o, SixFlags(status)};                                                                             \
  }

X87_COMPARE(Compare, "fcomi")
X87_COMPARE(CompareQuiet, "fucomi")

#undef X87_COMPARE
#undef X87_UNARY
#undef X87_BINARY
#undef X87_CLOBBERS

}  // namespace x87
