#include "platform/button.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>

TButton::TButton(QWidget* parent) : TControl<QPushButton>(parent) {
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) CallHandler([this] { OnClick(this); });
  });
}

void TButton::SetCaption(std::string_view caption) {
  setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TButton::keyPressEvent(QKeyEvent* event) {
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

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent) {}

namespace {

QPixmap TransparentPart(const QImage& glyph, int index, const QColor& transparent) {
  const int side = glyph.height();
  QPixmap part = QPixmap::fromImage(glyph.copy(index * side, 0, side, side));
  part.setMask(part.createMaskFromColor(transparent, Qt::MaskInColor));
  return part;
}

}  // namespace

void TBitBtn::SetGlyph(const QPixmap& glyph) {
  const QImage image = glyph.toImage();
  const QColor transparent = image.pixelColor(0, image.height() - 1);
  QIcon icon;
  icon.addPixmap(TransparentPart(image, 0, transparent), QIcon::Normal);
  if (image.width() >= 2 * image.height())
    icon.addPixmap(TransparentPart(image, 1, transparent), QIcon::Disabled);
  setIcon(icon);
  setIconSize(QSize(image.height(), image.height()));
}
