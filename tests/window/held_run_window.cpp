// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The program's window with a hold on the runs that "OK" starts, for a test
// that reads the progress dialog from outside the program: a run stops at its
// first batch until its progress must show, and once the dialog is up the run
// stands still until the dialog is cancelled. On a fast machine or a slow one
// the dialog is then certainly there, at a known value, for as long as the
// test looks. When the run is held the program prints "held at DONE of M" on
// standard output. Everything else is the program's own window.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <cstdio>

#include "app/main_window.h"
#include "app/memo_output.h"
#include "platform/application.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

bool runGoing = false;

QProgressDialog* ShownProgress() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* progress = qobject_cast<QProgressDialog*>(top); progress != nullptr && progress->isVisible())
      return progress;
  return nullptr;
}

// Runs the event loop for at least `milliseconds`, by the monotonic clock.
void Wait(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  for (qint64 left = milliseconds; left > 0; left = milliseconds - clock.elapsed()) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// Called in the run's turns of the event loop, between two batches.
void HoldTheRun() {
  if (!runGoing) return;
  QProgressDialog* progress = ShownProgress();
  if (progress == nullptr) {
    // The run's clock started before this turn, so after this wait the next
    // batch shows the dialog.
    Wait(kQuietMilliseconds);
    QTimer::singleShot(0, [] {
      if (runGoing && ShownProgress() == nullptr) qFatal("no progress dialog after the quiet time");
      HoldTheRun();
    });
    return;
  }
  std::printf("held at %d of %d\n", progress->value(), progress->maximum());
  std::fflush(stdout);
  QEventLoop loop;
  QObject::connect(progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  SetUpFloatingPoint();
  RefreshDecimalMark();
  TApplication application(argc, argv);
  application.OnSettingChange = RefreshDecimalMark;
  application.CreateForm(Form1);
  Form1->Button1->OnClick = [run = Form1->Button1->OnClick](TObject* sender) {
    // The first turn the event loop gets from here on is inside the run,
    // after its first batch, unless the run ends before.
    QTimer::singleShot(0, HoldTheRun);
    runGoing = true;
    struct Ended {
      ~Ended() { runGoing = false; }
    } ended;
    run(sender);
  };
  return application.Run();
}
