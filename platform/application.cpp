// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/application.h"

#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "platform/application_title.h"
#include "platform/form.h"
#include "platform/translations.h"
#include "error_box.h"
#include "error_text/error_text.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  Application = this;
  SetExceptionHandler([this](const std::exception& exception) { HandleException(exception); });
  // The classic look: the "Windows" style alone keeps Fusion's light palette.
  if (QStyle* style = QStyleFactory::create("Windows")) {
    setStyle(style);
    setPalette(style->standardPalette());
  }
  SetTitle(QString::fromStdString(ApplicationTitle(applicationFilePath().toStdString())));
  // A language written from right to left would mirror every layout once its
  // translation is in: the window keeps the designed one.
  setLayoutDirection(Qt::LeftToRight);
  if (LoadQtTexts(qtTexts_)) installTranslator(&qtTexts_);
}

TApplication::~TApplication() {
  forms_.clear();
  SetExceptionHandler(nullptr);
  Application = nullptr;
}

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  // The task-bar entry: the X11 window class and the name desktops group by.
  // Not the display name, which Qt would append to every window caption.
  setApplicationName(title);
}

void TApplication::SetIcon(const QIcon& icon) { setWindowIcon(icon); }

void TApplication::Adopt(TForm* form) {
  forms_.emplace_back(form);
  if (main_form_ == nullptr) main_form_ = form;
}

int TApplication::Run() {
  if (main_form_ != nullptr) main_form_->Show();
  return exec();
}

void TApplication::HandleException(const std::exception& exception) {
  // A button or a field holding the mouse would keep it while the box is up.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  const QString text = QString::fromStdString(ErrorBoxText(exception.what()));
  if (ErrorBox)
    ErrorBox(text, title_);
  else
    ShowErrorBox(text, title_);
}

void TApplication::ShowErrorBox(const QString& text, const QString& caption) {
  // A run that showed its progress leaves no window active when it fails.
  QWidget* active = activeWindow();
  if (active == nullptr && main_form_ != nullptr && main_form_->QtWidget()->isVisible()) active = main_form_->QtWidget();
  ::ShowErrorBox(text, caption, active);
  // Qt leaves no window active after a modal box closes; the one that was
  // active gets the focus back where it was.
  if (active != nullptr) active->activateWindow();
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange && OnSettingChange) CallHandler(OnSettingChange);
  return QApplication::event(event);
}
