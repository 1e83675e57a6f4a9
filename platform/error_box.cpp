// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "error_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QtMath>
#include <algorithm>

namespace {

// The widest run of characters without a blank, which no word wrap can break.
int LongestWordWidth(const QString& text, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word.toString()));
  return widest;
}

QTextOption WrapAtBlanksOrAnywhere() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

// The height of the text laid out in lines of the given width.
int TextHeight(const QString& text, const QFont& font, int width) {
  QTextDocument document;
  document.setDefaultFont(font);
  document.setDocumentMargin(0);
  document.setDefaultTextOption(WrapAtBlanksOrAnywhere());
  document.setPlainText(text);
  document.setTextWidth(width);
  return qCeil(document.size().height());
}

class ErrorBox final : public QMessageBox {
 public:
  ErrorBox(const QString& text, const QString& caption, QWidget* parent)
      : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent) {
    // An input text such as "<b>1</b>" is shown as typed.
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    // The design's "OK" in every language; Qt's own text for the button
    // follows its translation ("אישור" in Hebrew).
    button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  }

 protected:
  void showEvent(QShowEvent* event) override {
    // Qt sizes the box to its text here.
    QMessageBox::showEvent(event);
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr) return;
    layout()->activate();
    const QRect screen = this->screen()->availableGeometry();
    const QSize most(screen.width() * 3 / 4, screen.height() * 3 / 4);
    const bool fits = width() <= most.width() && height() <= most.height() &&
                      LongestWordWidth(text(), label->fontMetrics()) <= label->width();
    if (!fits) ScrollTheText(label, most);
  }

 private:
  // Puts the text into a read-only area in the label's place: as wide as the
  // box may be, as tall as the text needs or the box may be, scrolling the rest.
  void ScrollTheText(QLabel* label, QSize most) {
    const QSize frame = size() - label->size();
    auto* area = new QTextEdit(this);
    area->setReadOnly(true);
    area->setFrameShape(QFrame::NoFrame);
    area->viewport()->setBackgroundRole(QPalette::Window);
    area->setFont(label->font());
    area->setWordWrapMode(WrapAtBlanksOrAnywhere().wrapMode());
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->document()->setDocumentMargin(0);
    area->setPlainText(text());
    // OK keeps the focus; a click or Tab lets the keys scroll the text.
    area->setFocusPolicy(Qt::StrongFocus);

    const int width = most.width() - frame.width();
    const int scrollBar = area->verticalScrollBar()->sizeHint().width();
    const int height = std::min(TextHeight(text(), label->font(), width - scrollBar), most.height() - frame.height());

    // The label's place in the layout is the area's now; its old item is ours.
    delete layout()->replaceWidget(label, area);
    label->hide();
    area->setFixedSize(width, height);
    setFixedSize(frame + QSize(width, height));
    // Qt placed the box for its former size.
    adjustPosition(parentWidget());
  }
};

}  // namespace

void ShowErrorBox(const QString& text, const QString& caption, QWidget* parent) {
  ErrorBox box(text, caption, parent);
  box.exec();
}
