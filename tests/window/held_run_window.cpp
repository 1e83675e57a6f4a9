// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The program's window with a hold on the runs that "OK" starts (held_run.h),
// for tests that drive the program from outside: a run with its progress up
// stands still until the dialog is cancelled or the window is asked to close,
// and the program then prints "held at DONE of M" on standard output, DONE
// being the rows written. Everything else is the program's own window.
#include <QProgressDialog>
#include <cstdio>

#include "app/main_window.h"
#include "held_run.h"
#include "platform/application.h"
#include "table/floating_point.h"
#include "table/table.h"

int main(int argc, char** argv) {
  SetUpFloatingPoint();
  RefreshDecimalMark();
  TApplication application(argc, argv);
  application.OnSettingChange = RefreshDecimalMark;
  application.CreateForm(Form1);
  HoldRunsOf(*Form1->Button1, [](QProgressDialog& progress) {
    std::printf("held at %d of %d\n", progress.value(), progress.maximum());
    std::fflush(stdout);
  });
  return application.Run();
}
