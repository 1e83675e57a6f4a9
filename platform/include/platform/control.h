// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What every control on a form has: a position and a size in the design's
// words, and the Qt widget that draws it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/events.h"

class TControl : public TObject {
 public:
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Relative to the parent's client area.
  int Left() const { return widget_->x(); }
  int Top() const { return widget_->y(); }
  int Width() const { return widget_->width(); }
  int Height() const { return widget_->height(); }
  void SetLeft(int left) { widget_->move(left, Top()); }
  void SetTop(int top) { widget_->move(Left(), top); }
  void SetWidth(int width) { widget_->resize(width, Height()); }
  void SetHeight(int height) { widget_->resize(Width(), height); }
  void SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }

  // The Qt widget that draws the control: for the platform's own code, and
  // for tests that drive Qt directly.
  QWidget* QtWidget() const { return widget_; }

 protected:
  // The control owns the widget; a parent widget that goes first takes it along.
  explicit TControl(QWidget* widget) : widget_(widget) {}

 private:
  QPointer<QWidget> widget_;
};

// A control drawn by a Qt widget of class Widget, reachable as one.
template <class Widget>
class TWidgetControl : public TControl {
 public:
  Widget* QtWidget() const { return static_cast<Widget*>(TControl::QtWidget()); }

 protected:
  explicit TWidgetControl(Widget* widget) : TControl(widget) {}
};
