// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The multi-line text field: wraps at its right edge, has no scroll bars,
// takes Enter as a new line and leaves Tab to the focus chain.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <string>
#include <string_view>

#include "platform/control.h"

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

 private:
  bool updating_ = false;
  QString held_;
  int heldLines_ = 0;
};
