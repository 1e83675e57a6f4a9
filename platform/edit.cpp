// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <limits>

namespace {

class EditWidget final : public QLineEdit {
 public:
  EditWidget(TEdit& edit, QWidget* parent) : QLineEdit(parent), edit_(edit) {}

 protected:
  void changeEvent(QEvent* event) override {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) edit_.FitHeight();
  }

  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    // Qt selects all on Tab, Backtab and shortcuts; a focus set by the program
    // selects all too. A click or the window's activation does not.
    if (event->reason() == Qt::OtherFocusReason) selectAll();
  }

  void keyPressEvent(QKeyEvent* event) override {
    const QString typed = event->text();
    // Only a character of one byte can be handed over as a char; Enter is CR.
    if (edit_.OnKeyPress && typed.size() == 1 && typed.at(0).unicode() < 0x80) {
      char key = static_cast<char>(typed.at(0).unicode());
      CallHandler([&] { edit_.OnKeyPress(&edit_, key); });
      if (key == 0) return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  TEdit& edit_;
};

}  // namespace

TEdit::TEdit(QWidget* parent) : TWidgetControl(new EditWidget(*this, parent)) {
  // No limit of our own; Qt's default is 32767 characters.
  QtWidget()->setMaxLength(std::numeric_limits<int>::max());
  FitHeight();
}

void TEdit::SetText(std::string_view text) {
  QtWidget()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TEdit::FitHeight() { SetHeight(QtWidget()->fontMetrics().height() + 8); }
