// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/label.h"

#include <QEvent>

namespace {

// Re-fits the label whenever its font changes, so a font set after the caption still leaves the
// label sized to its text.
class LabelWidget final : public QLabel {
 public:
  LabelWidget(TLabel& label, QWidget* parent) : QLabel(parent), label_(label) {}

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) label_.AdjustSize();
  }

 private:
  TLabel& label_;
};

}  // namespace

TLabel::TLabel(QWidget* parent) : TWidgetControl(new LabelWidget(*this, parent)) {
  QtWidget()->setTextFormat(Qt::PlainText);
  QtWidget()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Without this the Window colour that SetColor sets would not be painted behind the text.
  QtWidget()->setAutoFillBackground(true);
}

void TLabel::SetCaption(std::string_view caption) {
  QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  // Qt breaks only at LF and draws a lone CR as a blank.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QtWidget()->setText(text);
  AdjustSize();
}

void TLabel::SetColor(const QColor& color) {
  QPalette palette = QtWidget()->palette();
  palette.setColor(QPalette::Window, color);
  QtWidget()->setPalette(palette);
}

void TLabel::AdjustSize() {
  QLabel* label = QtWidget();
  // Measuring the whole multi-line text gives the widest line by all lines' height; resize leaves
  // the position alone.
  label->resize(label->fontMetrics().size(Qt::TextExpandTabs, label->text()));
}
