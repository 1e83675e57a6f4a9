// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the table tests share: Extended values built from exact bit patterns,
// readable failure output for them, the outcome of a call that may throw, and
// a fixture that guards the control word and the decimal mark.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "extended_bits.h"
#include "table/floating_point.h"
#include "table/table.h"

// Shows an Extended value the way the tables write it: "C90FDAA22168C234 x 2^-62".
inline void PrintTo(const ExtendedFields& f, std::ostream* os) {
  char text[64];
  const char* sign = f.sign ? "-" : "";
  if (f.exponent == 0 && f.significand == 0) {
    std::snprintf(text, sizeof text, "%s0", f.sign ? "-" : "+");
  } else if (f.exponent == kExponentAllOnes) {
    std::snprintf(text, sizeof text, "%s%s %016llX (exponent field 32767)", sign,
                  f.significand == kIntegerBit ? "inf" : "NaN", static_cast<unsigned long long>(f.significand));
  } else {
    // A zero exponent field scales like field 1: subnormals have no hidden shift.
    const int power = (f.exponent == 0 ? 1 : f.exponent) - kExponentBias - 63;
    std::snprintf(text, sizeof text, "%s%016llX x 2^%d", sign,
                  static_cast<unsigned long long>(f.significand), power);
  }
  *os << text;
}

// The value significand x 2^power in its one canonical encoding: integer bit
// set for normal values, exponent field 0 for subnormals and zeros. The value
// must be representable exactly; anything else is a mistake in the test.
constexpr ExtendedFields Bits(bool negative, uint64_t significand, int power) {
  if (significand == 0) return {negative, 0, 0};
  const int shift = std::countl_zero(significand);
  significand <<= shift;
  power -= shift;
  int exponent = power + 63 + kExponentBias;
  if (exponent <= 0) {
    const int right = 1 - exponent;
    if (right > 63 || (significand & ((uint64_t{1} << right) - 1)) != 0)
      throw "not representable as an Extended value";
    significand >>= right;
    exponent = 0;
  }
  if (exponent >= kExponentAllOnes) throw "beyond the Extended range";
  return {negative, static_cast<uint16_t>(exponent), significand};
}

inline constexpr ExtendedFields kPlusZero{false, 0, 0};
inline constexpr ExtendedFields kMinusZero{true, 0, 0};
inline constexpr ExtendedFields kPlusInfinity{false, kExponentAllOnes, kIntegerBit};
inline constexpr ExtendedFields kMinusInfinity{true, kExponentAllOnes, kIntegerBit};
inline constexpr ExtendedFields kLargestFinite{false, 0x7FFE, ~uint64_t{0}};
inline constexpr ExtendedFields kSmallestNormal{false, 1, kIntegerBit};
inline constexpr ExtendedFields kSmallestSubnormal{false, 0, 1};
inline constexpr ExtendedFields kLargestSubnormal{false, 0, kIntegerBit - 1};

inline std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }
inline std::string NotARealMessage(std::string_view text) {
  return "EConvertError: " + Quoted(text) + " is not a valid floating point value";
}
inline std::string NotAnIntegerMessage(std::string_view text) {
  return "EConvertError: " + Quoted(text) + " is not a valid integer value";
}
inline const std::string kOverflowFailure = "EOverflow: Floating point overflow";

// How a call ended: "" when it returned, otherwise the most derived class of
// what it threw and the message, so that both show in one comparison.
template <class Call>
std::string FailureOf(Call&& call) {
  try {
    call();
    return "";
  } catch (const EConvertError& e) {
    return "EConvertError: " + e.Message();
  } catch (const EOverflow& e) {
    return "EOverflow: " + e.Message();
  } catch (const EZeroDivide& e) {
    return "EZeroDivide: " + e.Message();
  } catch (const EInvalidOp& e) {
    return "EInvalidOp: " + e.Message();
  } catch (const EUnderflow& e) {
    return "EUnderflow: " + e.Message();
  } catch (const EMathError& e) {
    return "EMathError: " + e.Message();
  } catch (const Exception& e) {
    return "Exception: " + e.Message();
  } catch (const std::exception& e) {
    return std::string("std::exception: ") + e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Loads a control word and a set of exception flags, as a caller of the table
// might have them. Only masked flags may be given, or the next x87
// instruction would trap.
inline void LoadFloatingPointEnvironment(uint16_t control, uint16_t flags) {
  LoadControlAndStatus(control, flags & kSixFlagsAndStackFault);
}

inline uint16_t PendingFlags() { return StatusWord() & kSixFlagsAndStackFault; }

// Every table test starts with clear flags and the '.' mark, and must leave
// the control word as it found it; the mark is put back whatever happened.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = ControlWord();
    mark_ = DecimalMark();
    SetDecimalMark('.');
    ClearFloatingPointFlags();
  }
  void TearDown() override {
    const uint16_t control = ControlWord();
    EXPECT_EQ(control, control_) << std::hex << "the control word was changed to 0x" << control << " from 0x"
                                 << control_;
    LoadControlAndStatus(control_, 0);
    SetDecimalMark(mark_);
  }

 private:
  uint16_t control_ = 0;
  char mark_ = '.';
};

template <class Param>
class TableTestWithParam : public TableTest, public ::testing::WithParamInterface<Param> {};

// Names a parameterised case after its `name` field.
struct NameOfCase {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};
