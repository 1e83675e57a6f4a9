// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The application object: title, icon, the forms it owns, the message loop,
// and the default handling of an exception that leaves an event handler.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QTranslator>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/events.h"

class TForm;

class TApplication : public QApplication {
 public:
  // Sets the classic three-dimensional look, takes the title from the
  // program file's name and Qt's own texts in the user's language.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  const QString& Title() const { return title_; }
  void SetTitle(const QString& title);
  void SetIcon(const QIcon& icon);

  // Creates a form that the application owns; the first one is the main form.
  template <class Form>
  void CreateForm(Form*& reference) {
    reference = new Form();
    Adopt(reference);
  }

  // Shows the main form with the focus in its first tab stop and runs the
  // message loop until the main form closes. Returns the exit code.
  int Run();

  // Shows the exception in the error box; the caller goes on afterwards.
  void HandleException(const std::exception& exception);

  // Shows the error box: text and caption. Empty for the real box; a test
  // puts something here to see what would be shown without a modal loop.
  std::function<void(const QString& text, const QString& caption)> ErrorBox;

  // Runs when the system's regional settings change.
  std::function<void()> OnSettingChange;

 protected:
  bool event(QEvent* event) override;

 private:
  void Adopt(TForm* form);
  void ShowErrorBox(const QString& text, const QString& caption);

  QString title_;
  QTranslator qtTexts_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
};

extern TApplication* Application;
