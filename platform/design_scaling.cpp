// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/design_scaling.h"

int RoundedQuotient(long long x, long long d) {
  const long long q = (2 * (x < 0 ? -x : x) + d) / (2 * d);
  return static_cast<int>(x < 0 ? -q : q);
}

int ScaledFormFontHeight(const FormDesign& design, int S) {
  if (S == design.pixelsPerInch) return design.font.height;
  return RoundedQuotient(static_cast<long long>(design.font.height) * S, design.pixelsPerInch);
}

FormDesign ScaleDesign(const FormDesign& design, int S, int t) {
  FormDesign scaled = design;
  scaled.font.height = ScaledFormFontHeight(design, S);
  const int T = design.textHeight;
  if (t == T) return scaled;

  for (ControlDesign& control : scaled.controls) {
    const int L = control.left, Tp = control.top, W = control.width, H = control.height;
    control.left = RoundedQuotient(1LL * L * t, T);
    control.top = RoundedQuotient(1LL * Tp * t, T);
    control.width = RoundedQuotient(1LL * (L + W) * t, T) - control.left;
    // A single-line field's height follows its font, not the scale.
    if (control.kind != ControlKind::kEdit) control.height = RoundedQuotient(1LL * (Tp + H) * t, T) - control.top;
    if (control.font) {
      // The designed pixel height as whole points on this screen, scaled, and
      // back to pixels.
      const int P = RoundedQuotient(-1LL * control.font->height * 72, S);
      const int points = RoundedQuotient(1LL * P * t, T);
      control.font->height = -RoundedQuotient(1LL * points * S, 72);
    }
  }
  scaled.clientWidth = RoundedQuotient(1LL * design.clientWidth * t, T);
  scaled.clientHeight = RoundedQuotient(1LL * design.clientHeight * t, T);
  return scaled;
}
