// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The role a screen reader announces a widget by, where Qt's guess from the
// widget's class is wrong: Qt takes every plain QWidget for a container (a
// "filler"), which screen readers pass over, a window and a picture included.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

// From the first call on, Qt reports every widget of class Widget with `role`
// and, as its name, the widget's accessible name, else a window's caption.
template <class Widget, QAccessible::Role role>
void ReportAccessibleRole() {
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
      // A widget inside QWidget's destructor is no Widget any more, and Qt's
      // own factory knows not to describe it.
      auto* widget = dynamic_cast<Widget*>(object);
      return widget != nullptr ? new QAccessibleWidget(widget, role) : nullptr;
    });
    return true;
  }();
}
