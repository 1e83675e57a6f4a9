// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Controls in a plain Qt application, without the program's application
// object: an exception that leaves a handler goes to whatever handler is
// installed, and to Qt's message handler when there is none.
#include <QApplication>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/events.h"

class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { SetExceptionHandler(nullptr); }

  void ExceptionFromAClickGoesToTheInstalledHandler() {
    std::vector<std::string> caught;
    SetExceptionHandler([&](const std::exception& exception) { caught.emplace_back(exception.what()); });
    TButton button(nullptr);
    button.OnClick = [](TObject*) { throw std::runtime_error("from the handler"); };
    button.QtWidget()->click();
    button.QtWidget()->click();
    QCOMPARE(caught, (std::vector<std::string>{"from the handler", "from the handler"}));
  }

  void WithoutAHandlerTheMessageIsLogged() {
    TButton button(nullptr);
    button.OnClick = [](TObject*) { throw 42; };
    QTest::ignoreMessage(QtCriticalMsg, "Unknown exception");
    button.QtWidget()->click();
  }
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ControlsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "controls_test.moc"
