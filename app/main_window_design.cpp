#include "app/main_window_design.h"

namespace {

constexpr std::string_view kFontName = "MS Sans Serif";
constexpr FontDesign kOwnFont{kFontName, -17};
constexpr FontDesign kOwnBoldFont{kFontName, -17, true};

}  // namespace

const FormDesign& MainWindowDesign() {
  using enum ControlKind;
  static const FormDesign design{
      .caption = "Закон Пуассона",
      .left = 315,
      .top = 118,
      .clientWidth = 292,
      .clientHeight = 355,
      .font = {kFontName, -13},
      .pixelsPerInch = 120,
      .textHeight = 16,
      .onCreate = "FormCreate",
      .controls =
          {
              // name, kind, parent, left, top, width, height, own font, text, tab order,
              // event, handler, picture, accessible name
              {"Label1", kLabel, "", 8, 0, 276, 20, kOwnBoldFont, "Подсчёт вероятности"},
              {"Label2", kLabel, "", 21, 122, 25, 20, kOwnFont, "a ="},
              {"Label3", kLabel, "", 16, 162, 34, 20, kOwnFont, "m = "},
              {"Edit1", kEdit, "", 52, 120, 65, 28, kOwnFont, "", 0, "OnKeyPress", "Edit1KeyPress", "", "a"},
              {"Edit2", kEdit, "", 52, 160, 65, 28, kOwnFont, "", 1, "", "", "", "m"},
              {"Button1", kButton, "", 144, 160, 120, 33, kOwnFont, "OK", 2, "OnClick", "ExecP", "", "OK"},
              {"Memo1", kMemo, "", 0, 216, 292, 137, {}, "", 3, "", "", "", "Результат"},
              {"BitBtn1", kBitBtn, "", 144, 120, 120, 33, {}, "Повтор", 4, "OnClick", "ClearP", ":/retry.xpm", "Повтор"},
              {"Panel1", kPanel, "", 52, 46, 188, 62, {}, "", 5},
              {"Image1", kImage, "Panel1", 1, 1, 186, 60, {}, "", kNoTabStop, "", "", ":/formula.xpm",
               "Формула"},
          },
  };
  return design;
}
