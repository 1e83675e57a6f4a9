#include "platform/edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <limits>

TEdit::TEdit(QWidget* parent) : TControl<QLineEdit>(parent) {
  // No limit of our own; Qt's default is 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
  FitHeight();
}

void TEdit::SetText(std::string_view text) {
  setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TEdit::FitHeight() { resize(width(), fontMetrics().height() + 8); }

void TEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitHeight();
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Qt selects all on Tab, Backtab and shortcuts; a focus set by the program
  // selects all too. A click or the window's activation does not.
  if (event->reason() == Qt::OtherFocusReason) selectAll();
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Only a character of one byte can be handed over as a char; Enter is CR.
  if (OnKeyPress && typed.size() == 1 && typed.at(0).unicode() < 0x80) {
    char key = static_cast<char>(typed.at(0).unicode());
    CallHandler([&] { OnKeyPress(this, key); });
    if (key == 0) return;
  }
  QLineEdit::keyPressEvent(event);
}
