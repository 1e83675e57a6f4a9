// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A frame: a raised bevel one pixel wide, no caption, never focused.
#pragma once

#include <QWidget>

#include "platform/control.h"

class TPanel : public TWidgetControl<QWidget> {
 public:
  explicit TPanel(QWidget* parent);
};
