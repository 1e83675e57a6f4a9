// The multi-line text field: wraps at its right edge, has no scroll bars,
// takes Enter as a new line and leaves Tab to the focus chain.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "platform/control.h"

class TMemo : public TControl<QPlainTextEdit> {
 public:
  explicit TMemo(QWidget* parent);

  // The whole text, every line break as CR LF.
  std::string Text() const;
  void Clear();
  // Adds the line and a line break at the end; the caret stays on the empty
  // line after it.
  void AppendLine(std::string_view line);
  // Adds text that holds whole lines, each ending in '\n', in one edit.
  void AppendLines(const QString& lines);

 protected:
  // Plain text only: Qt's own copy would also build HTML of the whole selection.
  QMimeData* createMimeDataFromSelection() const override;
};
