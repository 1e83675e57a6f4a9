// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Fitting a design made on one screen to another: fonts, positions and sizes
// follow the screen's resolution S (pixels per inch) and the height t of "0" in
// the form's font on that screen.
#pragma once

#include "platform/design.h"

// x / d rounded to the nearest integer, halves away from zero (d > 0).
int RoundedQuotient(long long x, long long d);

// The form's font height on a screen of S pixels per inch; t is measured in
// this font.
int ScaledFormFontHeight(const FormDesign& design, int S);

// The design as it loads on a screen of S pixels per inch where "0" in the
// form's font (at ScaledFormFontHeight) measures t pixels. With the designed
// S and t it is the design itself. At S = 96, t = 13 a design from S = 120,
// t = 16 gets: form font -13 -> -10, own fonts -17 -> -15 (11 pt), left 8 -> 7,
// an edit at 52 of width 65 -> width 53, client 292 x 355 -> 237 x 288.
FormDesign ScaleDesign(const FormDesign& design, int S, int t);
