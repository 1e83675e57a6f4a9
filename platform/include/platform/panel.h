// A frame: a raised bevel one pixel wide, no caption, never focused.
#pragma once

#include <QWidget>

#include "platform/control.h"

class TPanel : public TControl<QWidget> {
 public:
  explicit TPanel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
