// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/long_action.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QProgressDialog>
#include <QString>

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Keeps every input from the form while the action runs: a second action or a
// close under the running one would pull the form's contents from under it. A
// close request is remembered instead.
class LongAction::InputGuard final : public QObject {
 public:
  explicit InputGuard(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
  ~InputGuard() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool closeRequested = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) return false;
    switch (event->type()) {
      case QEvent::Close:
        closeRequested = true;
        event->ignore();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      default:
        return false;
    }
  }

 private:
  QWidget* window_;
};

LongAction::LongAction(const TControl& control, int steps, int quietMilliseconds, ProgressTexts texts)
    : window_(control.QtWidget()->window()),
      steps_(steps),
      quietMilliseconds_(quietMilliseconds),
      texts_(texts),
      guard_(std::make_unique<InputGuard>(window_)) {
  clock_.start();
}

LongAction::~LongAction() {
  const bool closeRequested = guard_->closeRequested;
  guard_.reset();
  if (progress_ != nullptr) {
    progress_.reset();
    // The form gets the activation back that the dialog took.
    if (windowWasActive_) window_->activateWindow();
  }
  if (closeRequested) QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
}

bool LongAction::GoOn(int done) {
  if (progress_ == nullptr && clock_.elapsed() >= quietMilliseconds_) ShowProgress();
  if (progress_ != nullptr) progress_->setValue(done);
  QCoreApplication::processEvents();
  return !guard_->closeRequested && !(progress_ != nullptr && progress_->wasCanceled());
}

void LongAction::ShowProgress() {
  windowWasActive_ = window_->isActiveWindow();
  progress_ = std::make_unique<QProgressDialog>(Utf8(texts_.label), Utf8(texts_.cancel), 0, steps_, window_);
  progress_->setWindowTitle(window_->windowTitle());
  // Not modal: Qt drops a close request for a window that a modal one blocks,
  // without a trace. The guard holds the form's input back instead.
  progress_->setWindowModality(Qt::NonModal);
  progress_->setMinimumDuration(0);
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  progress_->show();
  // Escape reaches the dialog's Cancel at once.
  if (windowWasActive_) progress_->activateWindow();
}
