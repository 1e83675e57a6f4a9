// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The x87's rules for operands that are no numbers.
#include "operands.h"

namespace software {

namespace {

Extended Quieted(Extended x) { return {x.significand | kQuietBit, x.sign_exponent}; }

}  // namespace

Extended NoNumberResult(const Operand& a, Extended x) {
  if (a.kind == Kind::kUnsupported) {
    Raise(kInvalidFlag);
    return kIndefinite;
  }
  if (a.kind == Kind::kSignalingNaN) Raise(kInvalidFlag);
  return Quieted(x);
}

Extended NoNumberResult(const Operand& a, Extended x, const Operand& b, Extended y) {
  if (a.kind == Kind::kUnsupported || b.kind == Kind::kUnsupported) {
    Raise(kInvalidFlag);
    return kIndefinite;
  }
  const bool a_nan = a.kind == Kind::kQuietNaN || a.kind == Kind::kSignalingNaN;
  const bool b_nan = b.kind == Kind::kQuietNaN || b.kind == Kind::kSignalingNaN;
  if (a.kind == Kind::kSignalingNaN || b.kind == Kind::kSignalingNaN) Raise(kInvalidFlag);
  if (!b_nan) return Quieted(x);
  if (!a_nan) return Quieted(y);
  // Two NaNs: a quiet one before a signalling one, then the larger
  // significand.
  if (a.kind != b.kind) return Quieted(a.kind == Kind::kQuietNaN ? x : y);
  if (x.significand != y.significand) return Quieted(x.significand > y.significand ? x : y);
  // Equal significands: the positive one.
  return Quieted(SignOf(x) ? y : x);
}

}  // namespace software
