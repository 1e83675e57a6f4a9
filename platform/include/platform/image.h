// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A picture drawn unscaled with its top-left corner at the control's.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/control.h"

class TImage : public TWidgetControl<QWidget> {
 public:
  explicit TImage(QWidget* parent);

  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& picture);

 private:
  QPixmap picture_;
};
