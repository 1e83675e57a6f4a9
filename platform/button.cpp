// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/button.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>

namespace {

class ButtonWidget final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Outside a dialog Qt clicks a focused button on Enter only when it is an
    // auto-default button, which would also draw the default button's frame.
    // The keypad's Enter arrives with the keypad modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
      if (!event->isAutoRepeat()) click();
      event->accept();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

QPixmap TransparentPart(const QImage& glyph, int index, const QColor& transparent) {
  const int side = glyph.height();
  QPixmap part = QPixmap::fromImage(glyph.copy(index * side, 0, side, side));
  part.setMask(part.createMaskFromColor(transparent, Qt::MaskInColor));
  return part;
}

}  // namespace

TButton::TButton(QWidget* parent) : TWidgetControl(new ButtonWidget(parent)) {
  QPushButton* button = QtWidget();
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (OnClick) CallHandler([this] { OnClick(this); });
  });
}

void TButton::SetCaption(std::string_view caption) {
  QtWidget()->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent) {}

void TBitBtn::SetGlyph(const QPixmap& glyph) {
  const QImage image = glyph.toImage();
  const QColor transparent = image.pixelColor(0, image.height() - 1);
  QIcon icon;
  icon.addPixmap(TransparentPart(image, 0, transparent), QIcon::Normal);
  if (image.width() >= 2 * image.height())
    icon.addPixmap(TransparentPart(image, 1, transparent), QIcon::Disabled);
  QtWidget()->setIcon(icon);
  QtWidget()->setIconSize(QSize(image.height(), image.height()));
}
