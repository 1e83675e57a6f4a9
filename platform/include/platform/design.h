// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A form's design as data: the form's own properties and its controls in load
// order. Positions and sizes in pixels, relative to the parent's client area.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

struct FontDesign {
  std::string_view name;
  int height;  // negative: the character height in pixels, without internal leading
  bool bold = false;

  friend bool operator==(const FontDesign&, const FontDesign&) = default;
};

enum class ControlKind { kLabel, kEdit, kButton, kBitBtn, kMemo, kPanel, kImage };

inline constexpr int kNoTabStop = -1;

struct ControlDesign {
  std::string_view name;
  ControlKind kind;
  std::string_view parent = {};  // empty: the form
  int left, top, width, height;
  std::optional<FontDesign> font = {};  // none: the parent's font
  std::string_view text = {};
  int tabOrder = kNoTabStop;
  std::string_view event = {};    // "OnClick" or "OnKeyPress"
  std::string_view handler = {};  // the form's handler bound to it
  std::string_view picture = {};  // a resource: the image's picture, the button's glyph
  std::string_view accessibleName = {};

  friend bool operator==(const ControlDesign&, const ControlDesign&) = default;
};

struct FormDesign {
  std::string_view caption;
  int left, top;
  int clientWidth, clientHeight;
  FontDesign font;
  int pixelsPerInch;  // the screen the design was made on
  int textHeight;     // height of "0" in the form's font there
  std::string_view onCreate;
  std::vector<ControlDesign> controls;

  friend bool operator==(const FormDesign&, const FormDesign&) = default;
};
