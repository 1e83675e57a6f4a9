// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/panel.h"

#include <QPainter>

namespace {

class PanelWidget final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int right = width() - 1, bottom = height() - 1;
    // Highlight along the top and left, shadow along the right and bottom; the
    // shadow takes the top-right and bottom-left corners.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
  }
};

}  // namespace

TPanel::TPanel(QWidget* parent) : TWidgetControl(new PanelWidget(parent)) {
  QtWidget()->setAutoFillBackground(true);
  QtWidget()->setFocusPolicy(Qt::NoFocus);
}
