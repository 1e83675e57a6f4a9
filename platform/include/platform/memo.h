// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The multi-line text field: wraps at its right edge, has no scroll bars,
// takes Enter as a new line and leaves Tab to the focus chain.
#pragma once

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QString>
#include <string>
#include <string_view>

#include "platform/control.h"
#include "platform/events.h"

class QAction;

class TMemo : public TWidgetControl<QPlainTextEdit> {
 public:
  explicit TMemo(QWidget* parent);

  // The whole text, every line break as CR LF.
  std::string Text() const;
  void SetText(std::string_view text);
  void Clear();
  // Adds the line and a line break at the end; the caret stays on the empty
  // line after it.
  void AppendLine(std::string_view line);

  // Between the two, appended lines are held back; EndUpdate puts them in as
  // one edit, so that the memo is laid out and painted once, not once a line.
  // Appended lines cannot be undone. The text reads and copies as every line
  // followed by a line break, whatever groups the memo keeps them in.
  void BeginUpdate();
  void EndUpdate();

  // A command of the program's own, beyond the memo's design: an entry of
  // the context menu after Qt's, in the order added, and a shortcut that
  // works while the memo has the focus. A failure in its handler goes to the
  // error box. Its entry and shortcut work only while it is enabled.
  QAction* AddCommand(std::string_view caption, const QKeySequence& shortcut, TNotifyEvent onClick);

 private:
  bool updating_ = false;
  QString held_;
  int heldLines_ = 0;
};
