// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A single-line input field: its height follows its font, and a focus that
// comes from the keyboard or from the program selects the whole text.
#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "platform/control.h"

class TEdit : public TWidgetControl<QLineEdit> {
 public:
  explicit TEdit(QWidget* parent);

  std::string Text() const { return QtWidget()->text().toStdString(); }
  void SetText(std::string_view text);
  // A focus move by the program, which selects the whole text.
  void SetFocus() { QtWidget()->setFocus(Qt::OtherFocusReason); }
  // The line height of the font plus 8.
  void FitHeight();

  TKeyPressEvent OnKeyPress;
};
