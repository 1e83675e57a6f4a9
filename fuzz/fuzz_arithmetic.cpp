// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The software arithmetic against the x87 from raw operand bytes: the same
// ten bytes and six flags for every operation, and for 2^f - 1 the correctly
// rounded value (MPFR) wherever f2xm1 is defined.
//
// Input, missing bytes read as 0:
//   byte 0       the operation (its value modulo the number of operations)
//   bytes 1-10   the first operand as it lies in memory (significand, then sign and exponent)
//   bytes 11-20  the second operand
#include <cstdint>
#include <cstring>

#include "correctly_rounded.h"
#include "fuzz_support.h"
#include "operand_generator.h"
#include "software_arithmetic/software_arithmetic.h"
#include "x87_reference.h"

namespace {

using arithmetic_test::FlagNames;
using arithmetic_test::Hex;
using arithmetic_test::SameBytes;

// Both sides are reduced to this one shape so that Expect can compare all three fields. A
// value-returning operation leaves `ordering` at kEqual, and a comparison leaves `value` as a
// zero-initialised Extended, so the field that does not apply matches on both sides.
struct Result {
  software::Extended value;
  uint16_t flags;
  software::Ordering ordering;
};

// Raised flags are cleared before the call and read right after it, so `flags` holds only what
// this one operation raised.
template <class Call>
Result Software(Call call) {
  software::SetRaisedFlags(0);
  const software::Extended value = call();
  return {value, software::RaisedFlags(), software::Ordering::kEqual};
}

// This is the comparison form of Software, with the same flag clearing.
Result SoftwareOrdering(software::Ordering (*compare)(software::Extended, software::Extended), software::Extended a,
                        software::Extended b) {
  software::SetRaisedFlags(0);
  const software::Ordering o = compare(a, b);
  return {software::Extended{}, software::RaisedFlags(), o};
}

// These fill the field that does not apply exactly as the software wrappers do.
Result Hardware(x87::Outcome o) { return {o.value, o.flags, software::Ordering::kEqual}; }
Result Hardware(x87::OrderingOutcome o) { return {software::Extended{}, o.flags, o.ordering}; }

// Copies up to ten bytes from `offset` and leaves the missing ones 0. With size 5 and offset 1,
// four bytes are copied and six stay 0. An offset at or past the end gives all-zero bytes. The
// first eight bytes become the significand and the next two become sign and exponent, in host byte
// order.
software::Extended OperandAt(const uint8_t* data, size_t size, size_t offset) {
  uint8_t bytes[10] = {};
  if (size > offset) std::memcpy(bytes, data + offset, size - offset < 10 ? size - offset : 10);
  software::Extended x;
  std::memcpy(&x.significand, bytes, 8);
  std::memcpy(&x.sign_exponent, bytes + 8, 2);
  return x;
}

// The check passes only when the value bytes, the flags and the ordering all agree. Otherwise both
// operands and both results go to fuzz::Fail, labelled with `reference`.
void Expect(const char* name, software::Extended a, software::Extended b, const Result& software,
            const Result& expected, const char* reference) {
  if (SameBytes(software.value, expected.value) && software.flags == expected.flags &&
      software.ordering == expected.ordering)
    return;
  fuzz::Fail("%s(%s, %s): software %s %s ordering %d, %s %s %s ordering %d", name, Hex(a).c_str(), Hex(b).c_str(),
             Hex(software.value).c_str(), FlagNames(software.flags).c_str(), static_cast<int>(software.ordering),
             reference, Hex(expected.value).c_str(), FlagNames(expected.flags).c_str(),
             static_cast<int>(expected.ordering));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no operation byte, so nothing is run.
  if (size == 0) return 0;
  const software::Extended a = OperandAt(data, size, 1), b = OperandAt(data, size, 11);
  // Values 0 to 8 select the x87-compared operations, and 9 falls to the default case. For
  // example, byte 19 gives 9.
  switch (data[0] % 10) {
    case 0:
      Expect("Add", a, b, Software([&] { return software::Add(a, b); }), Hardware(x87::Add(a, b)), "x87");
      break;
    case 1:
      Expect("Subtract", a, b, Software([&] { return software::Subtract(a, b); }), Hardware(x87::Subtract(a, b)),
             "x87");
      break;
    case 2:
      Expect("Multiply", a, b, Software([&] { return software::Multiply(a, b); }), Hardware(x87::Multiply(a, b)),
             "x87");
      break;
    case 3:
      Expect("Divide", a, b, Software([&] { return software::Divide(a, b); }), Hardware(x87::Divide(a, b)), "x87");
      break;
    case 4:
      Expect("ScaleByPowerOfTwo", a, b, Software([&] { return software::ScaleByPowerOfTwo(a, b); }),
             Hardware(x87::ScaleByPowerOfTwo(a, b)), "x87");
      break;
    case 5:
      Expect("Compare", a, b, SoftwareOrdering(software::Compare, a, b), Hardware(x87::Compare(a, b)), "x87");
      break;
    case 6:
      Expect("CompareQuiet", a, b, SoftwareOrdering(software::CompareQuiet, a, b), Hardware(x87::CompareQuiet(a, b)),
             "x87");
      break;
    case 7:
      // Unary operations ignore b, but it is still passed so the failure message has the same
      // shape.
      Expect("RoundToInteger", a, b, Software([&] { return software::RoundToInteger(a); }),
             Hardware(x87::RoundToInteger(a)), "x87");
      break;
    case 8:
      Expect("Negate", a, b, Software([&] { return software::Negate(a); }), Hardware(x87::Negate(a)), "x87");
      break;
    default: {
      // f2xm1 is defined for finite |f| <= 1 in a supported encoding.
      const int field = a.sign_exponent & 0x7FFF;
      // An exponent field of 0 (zero or denormal) or a set integer bit is accepted. Encodings with
      // a nonzero field and a clear integer bit are skipped.
      const bool supported = field == 0 || (a.significand & arithmetic_test::kIntegerBit) != 0;
      // A field below the bias means |f| < 1. At the bias, only a significand equal to the integer
      // bit alone, |f| = 1, is in range. Both signs pass.
      const bool in_domain = field < arithmetic_test::kBias ||
                             (field == arithmetic_test::kBias && a.significand == arithmetic_test::kIntegerBit);
      if (!supported || !in_domain) break;
      // Here the reference is the correctly rounded value, not the x87, and its ordering is set to
      // kEqual to match Software's.
      const arithmetic_test::CorrectlyRounded expected = arithmetic_test::CorrectlyRoundedTwoToThePowerMinusOne(a);
      Expect("TwoToThePowerMinusOne", a, b, Software([&] { return software::TwoToThePowerMinusOne(a); }),
             {expected.value, expected.flags, software::Ordering::kEqual}, "correctly rounded");
    }
  }
  // The result is always 0; mismatches are reported only through fuzz::Fail.
  return 0;
}
