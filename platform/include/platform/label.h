// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A caption that fits itself to its text, line by line, on its own colour.
#pragma once

#include <QColor>
#include <QLabel>
#include <string_view>

#include "platform/control.h"

class TLabel : public TWidgetControl<QLabel> {
 public:
  explicit TLabel(QWidget* parent);

  // CR, LF and CR LF each end a line; the label re-fits at once.
  void SetCaption(std::string_view caption);
  void SetColor(const QColor& color);
  // Width of the widest line by the height of all lines; left and top stay.
  void AdjustSize();
};
