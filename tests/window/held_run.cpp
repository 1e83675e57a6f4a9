// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "held_run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <memory>
#include <utility>

#include "app/memo_output.h"
#include "platform/button.h"

namespace {

struct Hold {
  std::function<void(QProgressDialog&)> held;
  QPointer<QWidget> window;
  bool runGoing = false;
};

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

// Ends a loop when the window is asked to close. Installed after the run's
// own guard, it sees the request first, and passes it on.
class CloseRequest final : public QObject {
 public:
  CloseRequest(QWidget* window, QEventLoop& loop) : window_(window), loop_(loop) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~CloseRequest() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == window_) loop_.quit();
    return false;
  }

 private:
  QWidget* window_;
  QEventLoop& loop_;
};

// Called in the run's turns of the event loop, between two batches.
void HoldTheRun(const std::shared_ptr<Hold>& hold) {
  if (!hold->runGoing || hold->window == nullptr) return;
  QProgressDialog* progress = ShownProgress();
  if (progress == nullptr) {
    // The run's clock started before this turn, so after this wait the next
    // batch shows the dialog.
    Wait(kQuietMilliseconds);
    QTimer::singleShot(0, hold->window, [hold] {
      if (hold->runGoing && ShownProgress() == nullptr) qFatal("no progress dialog after the quiet time");
      HoldTheRun(hold);
    });
    return;
  }
  QEventLoop loop;
  QObject::connect(progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  CloseRequest closeRequest(hold->window, loop);
  // From inside the loop, so that a Cancel or a close at once ends it too.
  QTimer::singleShot(0, &loop, [hold, progress] { hold->held(*progress); });
  loop.exec();
}

// Runs `action` with its long action held.
void Held(const std::shared_ptr<Hold>& hold, const std::function<void()>& action) {
  // The first turn the event loop gets from here on is inside the action,
  // after its first batch, unless the action ends before.
  QTimer::singleShot(0, hold->window, [hold] { HoldTheRun(hold); });
  hold->runGoing = true;
  struct Ended {
    Hold& hold;
    ~Ended() { hold.runGoing = false; }
  } ended{*hold};
  action();
}

}  // namespace

void HoldRunsOf(TButton& button, std::function<void(QProgressDialog&)> held) {
  auto hold = std::make_shared<Hold>(Hold{std::move(held), button.QtWidget()->window()});
  button.OnClick = [run = button.OnClick, hold](TObject* sender) { Held(hold, [&] { run(sender); }); };
}

void HoldDuring(QWidget* window, const std::function<void()>& action, std::function<void(QProgressDialog&)> held) {
  Held(std::make_shared<Hold>(Hold{std::move(held), window}), action);
}
