// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A long action on a form, such as a run that writes many rows into it. While
// it lasts the form repaints between steps but takes no input; once it has
// taken a while a progress dialog with a Cancel button shows; a request to
// close the form, at any moment, ends the action as Cancel does, and the form
// closes once the action has ended.
#pragma once

#include <QElapsedTimer>
#include <memory>
#include <string_view>

#include "platform/control.h"

class QProgressDialog;

struct ProgressTexts {
  std::string_view label;   // what is being done
  std::string_view cancel;  // the button that ends it
};

class LongAction {
 public:
  // An action of `steps` steps on the form that holds `control`; its progress
  // shows after `quietMilliseconds`.
  LongAction(const TControl& control, int steps, int quietMilliseconds, ProgressTexts texts);
  ~LongAction();
  LongAction(const LongAction&) = delete;
  LongAction& operator=(const LongAction&) = delete;

  // Lets the form repaint and takes the user's answer, showing `done` steps.
  // False once the user has cancelled or asked to close the form.
  bool GoOn(int done);

 private:
  class InputGuard;

  void ShowProgress();

  QWidget* window_;
  int steps_;
  int quietMilliseconds_;
  ProgressTexts texts_;
  QElapsedTimer clock_;
  std::unique_ptr<InputGuard> guard_;
  std::unique_ptr<QProgressDialog> progress_;
  bool windowWasActive_ = false;
};
