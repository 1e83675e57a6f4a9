// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The software arithmetic against the x87 itself: for every operation, every
// pair of edge operands and a few million seeded random patterns give the
// same ten bytes and the same six exception flags (compare: the same
// ordering and flags).
#include <gtest/gtest.h>

#include <string>

#include "operand_generator.h"
#include "software_arithmetic/software_arithmetic.h"
#include "x87_reference.h"

namespace arithmetic_test {
namespace {

// A test stops once this many mismatches have been reported, because Check returns false on the
// tenth, so a broken operation shows ten cases instead of millions.
constexpr int kFailuresShown = 10;
// Random cases per operation unless POISSON_DIFFERENTIAL_CASES overrides it through RandomCases.
constexpr int64_t kDefaultRandomCases = 2'000'000;

// Value-producing operations leave ordering at kEqual on both sides, and ordering operations leave
// value as a zeroed Extended on both sides, so Same can compare all three fields for every kind of
// operation.
struct Result {
  Extended value;
  uint16_t flags;
  software::Ordering ordering = software::Ordering::kEqual;
};

using SoftwareBinary = Extended (*)(Extended, Extended);

// The software operation with its flags, from clear flags.
Result Software(SoftwareBinary operation, Extended a, Extended b) {
  // Raised flags accumulate across calls, so clearing them first leaves only this operation's
  // flags, matching the hardware side, which starts each instruction from fninit.
  software::SetRaisedFlags(0);
  const Extended value = operation(a, b);
  return {value, software::RaisedFlags()};
}

std::string Describe(const Result& r) {
  // The table is indexed by the enumerator's integer value, so its order must match the order of
  // Ordering's enumerators.
  static const char* const kOrderings[] = {"less", "equal", "greater", "unordered"};
  return Hex(r.value) + " " + kOrderings[static_cast<int>(r.ordering)] + " flags " + FlagNames(r.flags);
}

struct Operation {
  const char* name;
  Result (*software)(Extended, Extended);
  Result (*hardware)(Extended, Extended);
  // When true, RandomPatterns draws b with Power() instead of Partner(a).
  bool second_is_power;  // fscale: draw the second operand as a power
};

// These adapters give every operation shape the common Result(Extended, Extended) signature, so
// one table can hold binary, ordering and unary operations alike.
template <SoftwareBinary operation>
Result SoftwareCall(Extended a, Extended b) {
  return Software(operation, a, b);
}

template <x87::Outcome (*instruction)(Extended, Extended)>
Result HardwareCall(Extended a, Extended b) {
  const x87::Outcome o = instruction(a, b);
  return {o.value, o.flags};
}

template <software::Ordering (*operation)(Extended, Extended)>
Result SoftwareOrdering(Extended a, Extended b) {
  software::SetRaisedFlags(0);
  const software::Ordering o = operation(a, b);
  return {Extended{}, software::RaisedFlags(), o};
}

template <x87::OrderingOutcome (*instruction)(Extended, Extended)>
Result HardwareOrdering(Extended a, Extended b) {
  const x87::OrderingOutcome o = instruction(a, b);
  return {Extended{}, o.flags, o.ordering};
}

// The second operand is ignored, so the edge test runs each unary operation once per pair and
// checks each a as many times as there are edge operands.
template <Extended (*operation)(Extended)>
Result SoftwareUnary(Extended a, Extended) {
  software::SetRaisedFlags(0);
  const Extended value = operation(a);
  return {value, software::RaisedFlags()};
}

template <x87::Outcome (*instruction)(Extended)>
Result HardwareUnary(Extended a, Extended) {
  const x87::Outcome o = instruction(a);
  return {o.value, o.flags};
}

// Each entry becomes one instance of both parameterised tests, named after its name field.
const Operation kOperations[] = {
    {"Add", SoftwareCall<software::Add>, HardwareCall<x87::Add>, false},
    {"Subtract", SoftwareCall<software::Subtract>, HardwareCall<x87::Subtract>, false},
    {"Multiply", SoftwareCall<software::Multiply>, HardwareCall<x87::Multiply>, false},
    {"Divide", SoftwareCall<software::Divide>, HardwareCall<x87::Divide>, false},
    {"ScaleByPowerOfTwo", SoftwareCall<software::ScaleByPowerOfTwo>, HardwareCall<x87::ScaleByPowerOfTwo>, true},
    {"Compare", SoftwareOrdering<software::Compare>, HardwareOrdering<x87::Compare>, false},
    {"CompareQuiet", SoftwareOrdering<software::CompareQuiet>, HardwareOrdering<x87::CompareQuiet>, false},
    {"RoundToInteger", SoftwareUnary<software::RoundToInteger>, HardwareUnary<x87::RoundToInteger>, false},
    {"Negate", SoftwareUnary<software::Negate>, HardwareUnary<x87::Negate>, false},
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

bool Same(const Result& a, const Result& b) {
  // Bytes must be identical, so NaN payloads and the signs of zeros must agree as well as the
  // flags.
  return SameBytes(a.value, b.value) && a.flags == b.flags && a.ordering == b.ordering;
}

class DifferentialTest : public ::testing::TestWithParam<Operation> {
 protected:
  // Counts a mismatch; false once enough have been shown.
  bool Check(Extended a, Extended b) {
    const Operation& op = GetParam();
    const Result expected = op.hardware(a, b);
    const Result actual = op.software(a, b);
    if (Same(expected, actual)) return true;
    ADD_FAILURE() << op.name << "(" << Hex(a) << ", " << Hex(b) << "): software " << Describe(actual) << ", x87 "
                  << Describe(expected) << "\n  POISSON_TEST_SEED=" << Seed();
    // A mismatch still returns true until the count reaches kFailuresShown, so the test goes on
    // collecting failures up to that limit.
    return ++failures_ < kFailuresShown;
  }

 private:
  int failures_ = 0;
};

TEST_P(DifferentialTest, EdgeOperandsInEveryPair) {
  const std::vector<Extended> edges = EdgeOperands();
  for (Extended a : edges)
    for (Extended b : edges)
      if (!Check(a, b)) return;
}

TEST_P(DifferentialTest, RandomPatterns) {
  const Operation& op = GetParam();
  // Hashing the name gives each operation its own random stream under one POISSON_TEST_SEED.
  // Reproducing a case needs the same standard library, since std::hash values differ between
  // implementations.
  RandomOperands random(std::hash<std::string>()(op.name));
  const int64_t cases = RandomCases(kDefaultRandomCases);
  for (int64_t i = 0; i < cases; ++i) {
    const Extended a = random.Operand();
    // a is drawn before b because Partner builds b from a.
    const Extended b = op.second_is_power ? random.Power() : random.Partner(a);
    if (!Check(a, b)) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, DifferentialTest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) { return info.param.name; });

// Loads take no operand: every int32 class and the one constant.
TEST(DifferentialLoadTest, IntegersAndLog2OfE) {
  RandomOperands random(99);
  std::vector<int32_t> values = {0, 1, -1, 9, 10, INT32_MAX, INT32_MIN, INT32_MIN + 1, 1 << 30};
  // A random shift from 0 to 63 spreads magnitudes: shifts of 32 or more leave at most 32 bits and
  // a non-negative value, while smaller shifts keep 32 random low bits of either sign after the
  // narrowing cast.
  for (int i = 0; i < 100000; ++i) values.push_back(static_cast<int32_t>(random.Bits() >> random.Below(64)));
  for (int32_t n : values) {
    software::SetRaisedFlags(0);
    const Extended actual = software::FromInteger(n);
    const uint16_t flags = software::RaisedFlags();
    const x87::Outcome expected = x87::FromInteger(n);
    // ASSERT stops at the first mismatching integer, which the message reports.
    ASSERT_TRUE(SameBytes(actual, expected.value) && flags == expected.flags)
        << n << ": software " << Hex(actual) << " " << FlagNames(flags) << ", x87 " << Hex(expected.value) << " "
        << FlagNames(expected.flags);
  }
  software::SetRaisedFlags(0);
  // The constant has one encoding, so it is checked once, its flags included.
  const Extended log2e = software::Log2OfE();
  const uint16_t flags = software::RaisedFlags();
  const x87::Outcome expected = x87::Log2OfE();
  EXPECT_TRUE(SameBytes(log2e, expected.value) && flags == expected.flags)
      << "software " << Hex(log2e) << " " << FlagNames(flags) << ", x87 " << Hex(expected.value) << " "
      << FlagNames(expected.flags);
}

}  // namespace
}  // namespace arithmetic_test
