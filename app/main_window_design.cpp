// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/main_window_design.h"

namespace {

constexpr std::string_view kFontName = "MS Sans Serif";
// The controls' own font, 17 in height against the form's 13; the bold one is Label1's.
constexpr FontDesign kOwnFont{.name = kFontName, .height = -17};
constexpr FontDesign kOwnBoldFont{.name = kFontName, .height = -17, .bold = true};

}  // namespace

// Built once, on the first call, as a function-local static; the reference stays valid to the
// program's end.
const FormDesign& MainWindowDesign() {
  using enum ControlKind;
  // The handler names here (FormCreate, Edit1KeyPress, ExecP, ClearP) must match the table TForm1
  // passes to LoadDesign, and the control names its Find calls. Image1 sits in Panel1 at (1, 1): 1
  // + 186 + 1 = 188 and 1 + 60 + 1 = 62, a one-pixel margin on each side. Memo1 ends at 216 + 137
  // = 353, inside the 355-pixel client height. FormCreate replaces Label1's text with its own
  // caption.
  static const FormDesign design{
      .caption = "Закон Пуассона",
      .left = 315,
      .top = 118,
      .clientWidth = 292,
      .clientHeight = 355,
      .font = {.name = kFontName, .height = -13},
      .pixelsPerInch = 120,
      .textHeight = 16,
      .onCreate = "FormCreate",
      .controls =
          {
              {.name = "Label1", .kind = kLabel, .left = 8, .top = 0, .width = 276, .height = 20,
               .font = kOwnBoldFont, .text = "Подсчёт вероятности"},
              {.name = "Label2", .kind = kLabel, .left = 21, .top = 122, .width = 25, .height = 20,
               .font = kOwnFont, .text = "a ="},
              {.name = "Label3", .kind = kLabel, .left = 16, .top = 162, .width = 34, .height = 20,
               .font = kOwnFont, .text = "m = "},
              {.name = "Edit1", .kind = kEdit, .left = 52, .top = 120, .width = 65, .height = 28,
               .font = kOwnFont, .tabOrder = 0, .event = "OnKeyPress", .handler = "Edit1KeyPress",
               .accessibleName = "a"},
              {.name = "Edit2", .kind = kEdit, .left = 52, .top = 160, .width = 65, .height = 28,
               .font = kOwnFont, .tabOrder = 1, .accessibleName = "m"},
              {.name = "Button1", .kind = kButton, .left = 144, .top = 160, .width = 120, .height = 33,
               .font = kOwnFont, .text = "OK", .tabOrder = 2, .event = "OnClick", .handler = "ExecP",
               .accessibleName = "OK"},
              {.name = "Memo1", .kind = kMemo, .left = 0, .top = 216, .width = 292, .height = 137,
               .tabOrder = 3, .accessibleName = "Результат"},
              {.name = "BitBtn1", .kind = kBitBtn, .left = 144, .top = 120, .width = 120, .height = 33,
               .text = "Повтор", .tabOrder = 4, .event = "OnClick", .handler = "ClearP", .picture = ":/retry.xpm",
               .accessibleName = "Повтор"},
              {.name = "Panel1", .kind = kPanel, .left = 52, .top = 46, .width = 188, .height = 62, .tabOrder = 5},
              {.name = "Image1", .kind = kImage, .parent = "Panel1", .left = 1, .top = 1, .width = 186, .height = 60,
               .picture = ":/formula.xpm", .accessibleName = "Формула"},
          },
  };
  return design;
}
