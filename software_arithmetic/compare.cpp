// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// fcomi and fucomi.
#include "operands.h"

namespace software {

namespace {

Ordering CompareSignaling(Extended x, Extended y, bool quiet_nan_is_invalid) {
  const Operand a = Unpack(x), b = Unpack(y);
  if (!IsNumber(a) || !IsNumber(b)) {
    if (a.kind == Kind::kUnsupported || b.kind == Kind::kUnsupported || a.kind == Kind::kSignalingNaN ||
        b.kind == Kind::kSignalingNaN || quiet_nan_is_invalid)
      Raise(kInvalidFlag);
    return Ordering::kUnordered;
  }
  if (a.denormal || b.denormal) Raise(kDenormalFlag);
  if (a.kind == Kind::kZero && b.kind == Kind::kZero) return Ordering::kEqual;
  // Order the magnitudes, zero below everything finite and infinity above.
  auto rank = [](const Operand& o) { return o.kind == Kind::kZero ? 0 : o.kind == Kind::kFinite ? 1 : 2; };
  int magnitude = rank(a) - rank(b);  // <0, 0, >0
  if (magnitude == 0 && a.kind == Kind::kFinite) {
    magnitude = a.exponent != b.exponent         ? (a.exponent < b.exponent ? -1 : 1)
                : a.significand != b.significand ? (a.significand < b.significand ? -1 : 1)
                                                 : 0;
  }
  // A zero counts as positive here: its sign never decides.
  const bool a_negative = a.sign && a.kind != Kind::kZero, b_negative = b.sign && b.kind != Kind::kZero;
  if (a_negative != b_negative) return a_negative ? Ordering::kLess : Ordering::kGreater;
  if (magnitude == 0) return Ordering::kEqual;
  return (magnitude < 0) != a_negative ? Ordering::kLess : Ordering::kGreater;
}

}  // namespace

Ordering Compare(Extended a, Extended b) { return CompareSignaling(a, b, true); }
Ordering CompareQuiet(Extended a, Extended b) { return CompareSignaling(a, b, false); }

}  // namespace software
