// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// window_measure A M: one run in the real window on the display at hand, and
// what it costs: the time from the click on "OK" to the last row painted (and
// the processor time the program spent meanwhile, which a busy machine
// changes less), the peak memory once the rows are in, the time from Ctrl+G
// in the output area to the chart window painted and the memory the chart
// took (VmRSS before and after), the time that select all + copy holds the
// window, and the peak once another program has pasted all rows (xclip reads
// the clipboard). Peaks are the process's VmHWM. scripts/measure-window runs
// it.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <ctime>

#include "app/main_window.h"
#include "app/table_commands.h"
#include "platform/application.h"
#include "table/floating_point.h"

namespace {

long StatusKilobytes(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray name = QByteArray(field) + ':';
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').first().toLong();
  return -1;
}

long PeakKilobytes() { return StatusKilobytes("VmHWM"); }

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs a shell command while this process's event loop serves the clipboard.
QByteArray Output(const QString& command) {
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  process.start("sh", {"-c", command});
  loop.exec();
  return process.readAllStandardOutput().trimmed();
}

}  // namespace

int main(int argc, char** argv) {
  SetUpFloatingPoint();
  TApplication application(argc, argv);
  if (argc != 3) {
    std::fputs("usage: window_measure A M\n", stderr);
    return 2;
  }
  application.ErrorBox = [](const QString& text, const QString&) {
    std::fprintf(stderr, "window_measure: %s\n", qPrintable(text));
  };
  application.CreateForm(Form1);
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(Form1->QtWidget())) return 1;
  Form1->Edit1->SetText(argv[1]);
  Form1->Edit2->SetText(argv[2]);
  QTest::qWait(200);
  const long before = PeakKilobytes();

  QElapsedTimer clock;
  clock.start();
  const double processorAtClick = ProcessorSeconds();
  // Returns when the run has ended.
  QTest::mouseClick(Form1->Button1->QtWidget(), Qt::LeftButton);
  Form1->QtWidget()->repaint();
  const double fillSeconds = clock.nsecsElapsed() / 1e9;
  const double fillProcessorSeconds = ProcessorSeconds() - processorAtClick;
  const long afterFill = PeakKilobytes();

  QPlainTextEdit* memo = Form1->Memo1->QtWidget();
  Form1->QtWidget()->activateWindow();
  if (!QTest::qWaitForWindowActive(Form1->QtWidget())) return 1;
  memo->setFocus();
  const long residentBeforeChart = StatusKilobytes("VmRSS");
  clock.restart();
  const double processorAtChart = ProcessorSeconds();
  // Returns when the chart window is up; then its first paint.
  QTest::keyClick(memo, Qt::Key_G, Qt::ControlModifier);
  ChartWindow* chart = Form1->Commands().Chart();
  if (chart == nullptr || !QTest::qWaitForWindowExposed(chart)) return 1;
  chart->repaint();
  const double chartSeconds = clock.nsecsElapsed() / 1e9;
  const double chartProcessorSeconds = ProcessorSeconds() - processorAtChart;
  const long chartKilobytes = StatusKilobytes("VmRSS") - residentBeforeChart;
  chart->close();

  clock.restart();
  const double processorAtCopy = ProcessorSeconds();
  memo->selectAll();
  memo->copy();
  const double copySeconds = clock.nsecsElapsed() / 1e9;
  const double copyProcessorSeconds = ProcessorSeconds() - processorAtCopy;
  clock.restart();
  const QByteArray lines = Output("xclip -o -selection clipboard | wc -l");
  const double pasteSeconds = clock.nsecsElapsed() / 1e9;
  const long afterPaste = PeakKilobytes();

  std::printf(
      "a=%s m=%s: click to last row painted %.2f s (processor %.2f s); peak %ld MB at start, %ld MB filled;"
      " Ctrl+G to the chart painted %.2f s (processor %.2f s), %ld MB more;"
      " select all + copy %.2f s (processor %.2f s); paste of %s lines %.2f s, peak %ld MB\n",
      argv[1], argv[2], fillSeconds, fillProcessorSeconds, before / 1024, afterFill / 1024, chartSeconds,
      chartProcessorSeconds, chartKilobytes / 1024, copySeconds, copyProcessorSeconds, lines.constData(), pasteSeconds,
      afterPaste / 1024);
  return 0;
}
