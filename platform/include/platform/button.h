// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Push buttons. Neither is a default or cancel button: Enter and Space click
// the focused button, Escape clicks none.
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <string_view>

#include "platform/control.h"

class TButton : public TWidgetControl<QPushButton> {
 public:
  explicit TButton(QWidget* parent);

  void SetCaption(std::string_view caption);

  TNotifyEvent OnClick;
};

// A button with a glyph left of its caption, 4 pixels between them, the pair
// centred.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(QWidget* parent);

  // Two square images side by side, the normal one and the greyed one for the
  // disabled state; the bottom-left pixel's colour is transparent.
  void SetGlyph(const QPixmap& glyph);
};
