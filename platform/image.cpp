#include "platform/image.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : TControl<QWidget>(parent) { setFocusPolicy(Qt::NoFocus); }

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}
