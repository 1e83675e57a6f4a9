// window_measure A M: one run in the real window on the display at hand, and
// what it costs: the time from the click on "OK" to the last row painted, the
// peak memory once the rows are in, and the peak once another program has
// pasted all of them (Ctrl+A, Ctrl+C in the memo, then xclip reads the
// clipboard). Peaks are the process's VmHWM. scripts/measure-window runs it.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdio>

#include "app/main_window.h"
#include "platform/application.h"
#include "table/floating_point.h"

namespace {

long PeakKilobytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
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
  // Returns when the run has ended.
  QTest::mouseClick(Form1->Button1->QtWidget(), Qt::LeftButton);
  Form1->QtWidget()->repaint();
  const double fillSeconds = clock.nsecsElapsed() / 1e9;
  const long afterFill = PeakKilobytes();

  clock.restart();
  Form1->Memo1->QtWidget()->selectAll();
  Form1->Memo1->QtWidget()->copy();
  const QByteArray lines = Output("xclip -o -selection clipboard | wc -l");
  const double pasteSeconds = clock.nsecsElapsed() / 1e9;
  const long afterPaste = PeakKilobytes();

  std::printf(
      "a=%s m=%s: %d blocks; click to last row painted %.2f s; peak %ld MB at start, %ld MB filled;"
      " copy and paste of %s lines %.2f s, peak %ld MB\n",
      argv[1], argv[2], Form1->Memo1->QtWidget()->blockCount(), fillSeconds, before / 1024, afterFill / 1024, lines.constData(),
      pasteSeconds, afterPaste / 1024);
  return 0;
}
