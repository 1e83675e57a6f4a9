// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/image.h"

#include <QPainter>

#include "accessible_role.h"

namespace {

class ImageWidget final : public QWidget {
 public:
  // Screen readers pass over a container; they announce an image by its name.
  ImageWidget(const TImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    ReportAccessibleRole<ImageWidget, QAccessible::Graphic>();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, image_.Picture());
  }

 private:
  const TImage& image_;
};

}  // namespace

TImage::TImage(QWidget* parent) : TWidgetControl(new ImageWidget(*this, parent)) {
  QtWidget()->setFocusPolicy(Qt::NoFocus);
}

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  QtWidget()->update();
}
