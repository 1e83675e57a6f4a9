// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's own commands on the offscreen platform: "График" and
// "Сохранить как…" in its context menu and as keys, the chart window (its
// grouped values against independent mathematics, its texts, its pictures,
// Escape, and the program's end with it open), and the saved table against
// poisson-table's own bytes, including saves that fail or are given up.
#include <signal.h>
#include <sys/resource.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "app/chart_data.h"
#include "app/chart_picture.h"
#include "app/chart_window.h"
#include "app/main_window.h"
#include "app/table_commands.h"
#include "app/table_file.h"
#include "held_run.h"
#include "platform/application.h"
#include "platform/translations.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

struct ShownError {
  QString text, caption;
};

std::unique_ptr<TForm1> NewForm() { return std::unique_ptr<TForm1>(new TForm1); }

std::unique_ptr<TForm1> ShownForm() {
  auto form = NewForm();
  form->Show();
  if (!QTest::qWaitForWindowActive(form->QtWidget())) qWarning("the window did not become active");
  return form;
}

void Run(TForm1& form, const QString& a, const QString& m) {
  form.Edit1->SetText(a.toStdString());
  form.Edit2->SetText(m.toStdString());
  QTest::mouseClick(form.Button1->QtWidget(), Qt::LeftButton);
}

// A key in the output area, as the user presses it there.
void KeyInMemo(TForm1& form, Qt::Key key) {
  form.Memo1->QtWidget()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.Memo1->QtWidget(), key, Qt::ControlModifier);
}

// Calls `act` once a visible top-level widget of class Widget appears, from
// inside whatever loop runs then; gives up when `owner` goes.
template <class Widget, class Act>
void WhenShown(QObject* owner, Act act) {
  auto* poll = new QTimer(owner);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* widget = qobject_cast<Widget*>(top); widget != nullptr && widget->isVisible()) {
        poll->stop();
        poll->deleteLater();
        act(widget);
        return;
      }
  });
  poll->start();
}

struct MenuEntry {
  QString text;
  bool enabled;
  QKeySequence shortcut;
};

// The entries of the output area's context menu, as it pops up.
std::vector<MenuEntry> MemoMenu(TForm1& form) {
  QWidget* area = form.Memo1->QtWidget()->viewport();
  QContextMenuEvent click(QContextMenuEvent::Mouse, area->rect().center(), area->mapToGlobal(area->rect().center()));
  QCoreApplication::sendEvent(area, &click);
  std::vector<MenuEntry> entries;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(top); menu != nullptr && menu->isVisible()) {
      for (const QAction* action : menu->actions())
        if (!action->isSeparator())
          entries.push_back({action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')),
                             action->isEnabled(), action->shortcut()});
      menu->close();
    }
  return entries;
}

QAbstractButton* AcceptButton(const QFileDialog& dialog) {
  const QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
  for (QAbstractButton* button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
  return nullptr;
}

// The user types a file's path into the dialog's name field and presses its
// Save. (QFileDialog::selectFile leaves the field alone while it has the
// focus, which depends on when the dialog became active.)
void SaveAs(QFileDialog& dialog, const QString& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name == nullptr) qFatal("the file dialog has no name field");
  name->setText(path);
  AcceptButton(dialog)->click();
}

// The files in a folder.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// What poisson-table writes on standard output for a and m, under a locale.
QByteArray ToolOutput(const QString& a, const QString& m, const QString& locale) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), locale);
  tool.setProcessEnvironment(environment);
  tool.start(qEnvironmentVariable("POISSON_TABLE"), {a, m});
  tool.waitForFinished(-1);
  return tool.readAllStandardOutput();
}

// ---------------------------------------------------------------------------
// Independent values of the law, from its closed form in long double
// arithmetic and lgamma, never from the recurrence the program runs.

constexpr long double kLn10 = 2.302585092994045684017991454684364208L;
// Rows below the smallest normal Extended value, 2^-16382, show zero.
constexpr long double kLog10OfSmallestNormal = -16382 * 0.301029995663981195213738894724493027L;
constexpr double kNothing = std::numeric_limits<double>::quiet_NaN();

// log10 |P(X = k)| = (k ln|a| - a - ln k!) / ln 10.
long double Log10OfTerm(long double a, int64_t k) {
  return (static_cast<long double>(k) * std::log(std::fabs(a)) - a - std::lgamma(static_cast<long double>(k) + 1)) /
         kLn10;
}

bool Close(double got, long double expected) {
  if (std::isnan(static_cast<double>(expected))) return std::isnan(got);
  return std::fabs(got - static_cast<double>(expected)) <= 1e-12 * std::max(1.0L, std::fabs(expected));
}

QString Report(const char* what, int32_t first, int32_t last, double got, long double expected) {
  return QStringLiteral("%1 of rows %2 ... %3: %4, not %5")
      .arg(what)
      .arg(first)
      .arg(last)
      .arg(got, 0, 'g', 17)
      .arg(static_cast<double>(expected), 0, 'g', 17);
}

}  // namespace

class TableCommandsTest : public QObject {
  Q_OBJECT

  std::vector<ShownError> shown_;

 private slots:
  void init() {
    shown_.clear();
    Application->ErrorBox = [this](const QString& text, const QString& caption) { shown_.push_back({text, caption}); };
    SetDecimalMark('.');
  }
  void cleanup() {
    QCOMPARE(Form1, nullptr);
    QCOMPARE(ControlWord(), kProgramControlWord);
    QCOMPARE(StatusWord() & kErrorFlags, 0);
    SetDecimalMark('.');
  }

  // After Qt's own entries, in the user's language, the two of the program;
  // greyed out until a run has reached the output area.
  void MenuEndsWithTheTableCommands() {
    auto form = ShownForm();
    for (const bool afterARun : {false, true}) {
      if (afterARun) Run(*form, "1", "3");
      // Before the first run the keys do nothing either.
      if (!afterARun) {
        KeyInMemo(*form, Qt::Key_G);
        QCOMPARE(form->Commands().Chart(), nullptr);
      }
      const std::vector<MenuEntry> entries = MemoMenu(*form);
      QVERIFY(entries.size() > 2);
      const MenuEntry& chart = entries[entries.size() - 2];
      const MenuEntry& save = entries.back();
      QCOMPARE(chart.text, QString("График"));
      QCOMPARE(chart.shortcut, QKeySequence(Qt::CTRL | Qt::Key_G));
      QCOMPARE(chart.enabled, afterARun);
      QCOMPARE(save.text, QString("Сохранить как…"));
      QCOMPARE(save.shortcut, QKeySequence(Qt::CTRL | Qt::Key_S));
      QCOMPARE(save.enabled, afterARun);
    }
  }

  void CtrlGOpensTheChartAndEscapeClosesIt() {
    auto form = ShownForm();
    Run(*form, "1", "20");
    KeyInMemo(*form, Qt::Key_G);
    QPointer<ChartWindow> chart = form->Commands().Chart();
    QVERIFY(chart != nullptr);
    // Qt counts a window active with its owner before it is itself.
    QTRY_VERIFY(chart->isActiveWindow());
    QCOMPARE(chart->windowTitle(), QString("График: a = 1, m = 20"));
    QVERIFY(chart->View()->hasFocus());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(chart.data());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), chart->windowTitle());
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(chart->View());
    QCOMPARE(view->role(), QAccessible::Chart);
    QCOMPARE(view->text(QAccessible::Name), QString("График"));
    QVERIFY(view->text(QAccessible::Description).contains("наибольшая P(X = 1) = 3.67879441171442E-001"));
    // The design's window is as it was: same place, size and focus order.
    QCOMPARE(QSize(form->Width(), form->Height()), QSize(300, 387));
    QTest::keyClick(chart->View(), Qt::Key_Escape);
    QTRY_VERIFY(chart == nullptr);
    QVERIFY(form->QtWidget()->isVisible());
  }

  // The chart is of the run the output area shows: not of a run that failed
  // before it, nor of the text the user typed over the rows; Ctrl+G after a
  // new run shows the new run in the same window.
  void ChartFollowsTheRunTheMemoShows() {
    auto form = ShownForm();
    Run(*form, "1", "3");
    form->Memo1->SetText("m=   1 :  9.99999999999999E-001\r\n");
    Run(*form, "abc", "3");
    QCOMPARE(shown_.size(), size_t{1});
    KeyInMemo(*form, Qt::Key_G);
    ChartWindow* chart = form->Commands().Chart();
    QVERIFY(chart != nullptr);
    QCOMPARE(chart->View()->Chart().textA, "1");
    QCOMPARE(chart->View()->Chart().written, 3);
    chart->View()->SetScale(ChartScale::kLogarithmic);
    Run(*form, "2.5", "9");
    KeyInMemo(*form, Qt::Key_G);
    QCOMPARE(form->Commands().Chart(), chart);
    QCOMPARE(chart->windowTitle(), QString("График: a = 2.5, m = 9"));
    QCOMPARE(chart->View()->Chart().written, 9);
    QCOMPARE(chart->View()->Scale(), ChartScale::kLogarithmic);
  }

  // With the chart open, closing the main window still ends the program with
  // code 0, and the chart window goes with it.
  void ClosingTheMainWindowWithTheChartOpenEndsTheProgram() {
    auto form = ShownForm();
    Run(*form, "1", "20");
    KeyInMemo(*form, Qt::Key_G);
    QPointer<ChartWindow> chart = form->Commands().Chart();
    QVERIFY(chart != nullptr && chart->isVisible());
    QMetaObject::invokeMethod(form->QtWidget(), &QWidget::close, Qt::QueuedConnection);
    QCOMPARE(QApplication::exec(), 0);
    form.reset();
    QVERIFY(chart == nullptr);
  }

  // Each column's bars and curve against the law's closed form: the largest
  // positive and negative row of its rows (a row below the Extended range
  // counts as the zero it shows), P(X <= its last row), and the rows that
  // show zero; the columns cover every written row once, in order.
  void ChartColumnsAgainstIndependentValues_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("m");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("lastNonZero");  // 0: every row shows zero
    QTest::newRow("a = 1, a bar a row") << "1" << "20" << 20 << 20 << 20;
    QTest::newRow("a = 1, rows merged") << "1" << "20" << 7 << 20 << 20;
    QTest::newRow("a = 2.5, more columns than rows") << "2.5" << "9" << 700 << 9 << 9;
    // From row 2226 on, P(X = k) < 2^-16382 (Python decimal: P(2225) is 8.58
    // times the bound, P(2226) 0.019 times).
    QTest::newRow("a = 5, 5,000,000 rows") << "5" << "5000000" << 500 << 5000000 << 2225;
    QTest::newRow("a = 20000, zeros") << "20000" << "100" << 50 << 100 << 0;
    QTest::newRow("a = 0") << "0" << "5" << 5 << 5 << 0;
    QTest::newRow("a = -1, signed") << "-1" << "4" << 4 << 4 << 4;
    QTest::newRow("a = -6000, fails part way") << "-6000" << "5000" << 100 << 3439 << 3439;
  }
  void ChartColumnsAgainstIndependentValues() {
    QFETCH(QString, a);
    QFETCH(QString, m);
    QFETCH(int, width);
    QFETCH(int, written);
    QFETCH(int, lastNonZero);
    const std::optional<RunChart> chart = ChartOfRun(a.toStdString(), m.toStdString());
    QVERIFY(chart.has_value());
    QCOMPARE(chart->written, written);
    QCOMPARE(chart->failure, std::string(written < m.toInt() ? "Floating point overflow" : ""));
    QCOMPARE(chart->firstNonZero, lastNonZero == 0 ? 0 : 1);
    QCOMPARE(chart->lastNonZero, lastNonZero);
    // Every mean here is a double exactly; QString reads it whatever the locale.
    const long double mean = a.toDouble();
    QCOMPARE(chart->law, mean >= 0);

    const Plot plot = PlotOf(*chart, width, ChartScale::kLogarithmic, 8);
    QCOMPARE(plot.columns.size(), size_t(std::min(width, written)));
    long double atMost = -std::numeric_limits<long double>::infinity();  // ln P(X <= k), from k = 0
    if (mean >= 0) atMost = -mean;
    int64_t k = 0;
    long double largest = -std::numeric_limits<long double>::infinity();
    long double smallest = std::numeric_limits<long double>::infinity();
    for (const PlottedColumn& column : plot.columns) {
      QCOMPARE(column.first, k + 1);
      long double high = kNothing, low = kNothing;
      for (k = column.first; k <= column.last; ++k) {
        const long double log = mean == 0 ? -std::numeric_limits<long double>::infinity() : Log10OfTerm(mean, k);
        if (mean > 0) {
          const long double ln = log * kLn10, top = std::max(atMost, ln);
          atMost = top + std::log1p(std::exp(std::min(atMost, ln) - top));
        }
        if (log < kLog10OfSmallestNormal) continue;
        largest = std::max(largest, log);
        smallest = std::min(smallest, log);
        long double& side = mean < 0 && k % 2 == 1 ? low : high;
        if (std::isnan(static_cast<double>(side)) || log > side) side = log;
      }
      --k;
      QVERIFY2(Close(column.high, high), qPrintable(Report("high", column.first, column.last, column.high, high)));
      QVERIFY2(Close(column.low, low), qPrintable(Report("low", column.first, column.last, column.low, low)));
      const long double curve = mean >= 0 ? atMost / kLn10 : kNothing;
      QVERIFY2(Close(column.atMost, curve), qPrintable(Report("P(X <= k)", column.first, column.last, column.atMost, curve)));
    }
    QCOMPARE(k, written);
    // The axis reaches down to the smallest row, which a merged column's bar
    // holds without showing it.
    if (lastNonZero > 0) QVERIFY2(plot.bottom <= smallest && smallest < plot.bottom + 1 + (plot.ticks[1] - plot.ticks[0]),
                                  qPrintable(QString("axis from %1, smallest row %2").arg(plot.bottom).arg(double(smallest))));
    if (lastNonZero > 0) {
      ProgramFloatingPointMode mode;
      QVERIFY(Close(Log10Of(chart->largest), largest));
      QVERIFY(Close(Log10OfTerm(mean, chart->largestAt), largest));
    } else {
      QCOMPARE(chart->largestAt, 0);
    }
  }

  void TickTexts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<char>("mark");
    QTest::addColumn<QString>("text");
    QTest::newRow("comma") << 0.15 << 0.05 << false << ',' << "0,15";
    QTest::newRow("point") << 0.4 << 0.2 << false << '.' << "0.4";
    QTest::newRow("whole") << 2.0 << 1.0 << false << ',' << "2";
    QTest::newRow("negative") << -1.5 << 0.5 << false << ',' << "-1,5";
    QTest::newRow("zero from rounding") << -1e-17 << 0.1 << false << ',' << "0,0";
    QTest::newRow("power") << -4900.0 << 100.0 << true << ',' << "10⁻⁴⁹⁰⁰";
    QTest::newRow("one") << 0.0 << 1.0 << true << '.' << "10⁰";
  }
  void TickTexts() {
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(bool, logarithmic);
    QFETCH(char, mark);
    QFETCH(QString, text);
    SetDecimalMark(mark);
    QCOMPARE(TickText(value, step, logarithmic ? ChartScale::kLogarithmic : ChartScale::kLinear), text);
  }

  // What a screen reader hears: the run, its largest P(X = k) and where,
  // the curve's ends, the scale, and the notes. Values from Python decimal
  // at 50 digits: P(X = 2) = 0.25651562069968373..., P(X <= 1) =
  // 0.28729749518364578..., P(X <= 9) = 0.99972264790537916...
  void DescriptionTellsTheShape_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("a = 2.5") << "2.5" << "9"
                             << QStringList{"a = 2.5, m = 9.", "Столбцы P(X = k) для k = 1 … 9",
                                            "наибольшая P(X = 2) = 2.56515620699684E-001",
                                            "Кривая P(X ≤ k) от 2.87297495183646E-001 при k = 1 до "
                                            "9.99722647905379E-001 при k = 9",
                                            "Шкала логарифмическая."};
    // An integer mean has two modes, a - 1 and a; at a = 2 the rows are
    // equal to the bit (times 2, then divided by 2): the first is named.
    QTest::newRow("two modes") << "2" << "5" << QStringList{"наибольшая P(X = 1) = 2.70670566473225E-001"};
    QTest::newRow("zeros") << "20000" << "100" << QStringList{"все равны нулю", "Строки k = 1 … 100 равны нулю"};
    QTest::newRow("zeros at the end") << "5" << "3000" << QStringList{"Строки k = 2226 … 3000 равны нулю"};
    QTest::newRow("failed part way")
        << "-6000" << "5000"
        << QStringList{"наибольшая по модулю P(X = 3439) = -", "Прогон остановлен на строке k = 3440",
                       "показаны строки k = 1 … 3439", "кривой P(X ≤ k) нет"};
    QTest::newRow("failed at once") << "-11350" << "5" << QStringList{"Прогон остановлен на первой строке"};
    QTest::newRow("no rows") << "1" << "0" << QStringList{"Строк нет: m = 0."};
  }
  void DescriptionTellsTheShape() {
    QFETCH(QString, a);
    QFETCH(QString, m);
    QFETCH(QStringList, parts);
    const QString description =
        ChartDescription(*ChartOfRun(a.toStdString(), m.toStdString()), ChartScale::kLogarithmic);
    for (const QString& part : parts) QVERIFY2(description.contains(part), qPrintable(description));
  }

  // The picture as the chart window shows it, as PNG (its own size, the
  // bars' and the curve's colours in it) and as SVG (well-formed, with the
  // caption as its title and the screen reader's description), also by way
  // of the window's dialog; no file stays behind but the one saved.
  void PictureSavesAsPngAndSvg() {
    auto form = ShownForm();
    Run(*form, "1", "20");
    KeyInMemo(*form, Qt::Key_G);
    ChartWindow* chart = form->Commands().Chart();
    QVERIFY(chart != nullptr);
    QTRY_VERIFY(chart->isActiveWindow());
    QTemporaryDir folder;
    const QString png = folder.filePath("chart.png"), svg = folder.filePath("chart.svg");
    SaveChartPicture(*chart->View(), png);
    const QImage image(png);
    QCOMPARE(image.size(), chart->View()->size());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    QVERIFY(colours.count(0x3B6EA8) == 1);  // the bars
    QVERIFY(colours.count(0xD97300) == 1);  // the curve

    QString suggested;
    WhenShown<QFileDialog>(chart, [&](QFileDialog* dialog) {
      suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      SaveAs(*dialog, svg);
    });
    QTest::keyClick(chart, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(suggested, QString("poisson-1-20.png"));
    QVERIFY(shown_.empty());
    QXmlStreamReader reader(Contents(svg));
    QString title, description, root;
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement) continue;
      if (root.isEmpty()) root = reader.name().toString();
      if (reader.name() == QLatin1String("title")) title = reader.readElementText();
      if (reader.name() == QLatin1String("desc")) description = reader.readElementText();
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(root, QString("svg"));
    QCOMPARE(title, chart->windowTitle());
    QCOMPARE(description, chart->View()->accessibleDescription());
    QCOMPARE(FilesIn(folder.path()), QStringList({"chart.png", "chart.svg"}));
  }

  // "Сохранить как…" (Ctrl+S) asks in Qt's own dialog, in Qt's language,
  // suggesting a name from the texts, and writes poisson-table's bytes for
  // the same texts under the same decimal mark: also for a run that failed
  // part way (the rows before the failure) and one without rows.
  void SavedTableIsTheToolsOutput_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("m");
    QTest::addColumn<char>("mark");
    QTest::addColumn<QString>("name");
    QTest::newRow("a = 1, m = 100") << "1" << "100" << '.' << "poisson-1-100.txt";
    QTest::newRow("comma") << "2,5" << "$20" << ',' << "poisson-2,5-$20.txt";
    QTest::newRow("fails part way") << "-6000" << "5000" << '.' << "poisson--6000-5000.txt";
    QTest::newRow("zeros") << "20000" << "100" << '.' << "poisson-20000-100.txt";
    QTest::newRow("no rows") << "1" << "0" << '.' << "poisson-1-0.txt";
  }
  void SavedTableIsTheToolsOutput() {
    QFETCH(QString, a);
    QFETCH(QString, m);
    QFETCH(char, mark);
    QFETCH(QString, name);
    if (qEnvironmentVariableIsEmpty("POISSON_TABLE")) QSKIP("POISSON_TABLE names no poisson-table to compare with");
    SetDecimalMark(mark);
    auto form = ShownForm();
    Run(*form, a, m);
    shown_.clear();  // the overflow of the failing run
    QTemporaryDir folder;
    const QString path = folder.filePath("table.txt");
    QString suggested, caption, accept;
    WhenShown<QFileDialog>(form->QtWidget(), [&](QFileDialog* dialog) {
      suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      caption = dialog->windowTitle();
      accept = AcceptButton(*dialog)->text();
      SaveAs(*dialog, path);
    });
    KeyInMemo(*form, Qt::Key_S);
    QCOMPARE(suggested, name);
    QCOMPARE(caption, QString("Сохранить таблицу"));
    const bool russian = QLocale(MessagesLocaleName()).language() == QLocale::Russian;
    QCOMPARE(accept.remove(QLatin1Char('&')), russian ? QString("Сохранить") : QString("Save"));
    QVERIFY(shown_.empty());
    const QByteArray expected = ToolOutput(a, m, mark == ',' ? "ru_RU.UTF-8" : "C");
    QCOMPARE(Contents(path), expected);
    QCOMPARE(Contents(path).count('\n'), TableLines(a, m));
    QCOMPARE(FilesIn(folder.path()), QStringList{"table.txt"});
  }

  void FileNames_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("name");
    QTest::newRow("as typed") << " 2,5" << "$FF" << "poisson- 2,5-$FF.txt";
    QTest::newRow("slashes and the like") << "1/2\\3:4*5?6\"7<8>9|" << "\t1\x7F" << "poisson-1_2_3_4_5_6_7_8_9_-_1_.txt";
    QTest::newRow("long") << QString(150, '1') << "5" << "poisson-" + QString(100, '1') + "-5.txt";
    // Two bytes each in UTF-8: fifty of them make a hundred bytes.
    QTest::newRow("long Cyrillic") << QString(60, QChar(u'ж')) << "m" << "poisson-" + QString(50, QChar(u'ж')) + "-m.txt";
  }
  void FileNames() {
    QFETCH(QString, a);
    QFETCH(QString, m);
    QFETCH(QString, name);
    QCOMPARE(TableFileName(a.toStdString(), m.toStdString()), name);
  }

  // A file that cannot be written, from the start or part way (a size limit
  // on the process's files stops the rows after 1 MiB of 3.3 MB): the error
  // box names it, and no file stays behind, neither under the chosen name
  // nor a temporary one.
  void SaveFailureIsReportedAndLeavesNoFile_data() {
    QTest::addColumn<bool>("partWay");
    QTest::newRow("no such folder") << false;
    QTest::newRow("part way") << true;
  }
  void SaveFailureIsReportedAndLeavesNoFile() {
    QFETCH(bool, partWay);
    auto form = ShownForm();
    QTemporaryDir folder;
    const QString path = partWay ? folder.filePath("table.txt") : folder.filePath("missing/table.txt");
    rlimit kept{};
    getrlimit(RLIMIT_FSIZE, &kept);
    const auto keptSignal = signal(SIGXFSZ, SIG_IGN);
    if (partWay) {
      const rlimit small{1 << 20, kept.rlim_max};
      setrlimit(RLIMIT_FSIZE, &small);
    }
    CallHandler([&] { SaveTableToFile(RunTexts{"1", "100000"}, path, *form->Memo1); });
    setrlimit(RLIMIT_FSIZE, &kept);
    signal(SIGXFSZ, keptSignal);
    QCOMPARE(shown_.size(), size_t{1});
    QVERIFY2(shown_[0].text.startsWith("Cannot write the table to '" + path + "': "), qPrintable(shown_[0].text));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(FilesIn(folder.path()), QStringList());
  }

  // Cancel, or closing the window, while a long save shows its progress: the
  // save is given up with no file, and the window then closes. The save is
  // held while its progress shows, so that it ends in its middle on any
  // machine.
  void GivingUpASaveLeavesNoFile_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("Отмена") << false;
    QTest::newRow("closing the window") << true;
  }
  void GivingUpASaveLeavesNoFile() {
    QFETCH(bool, close);
    auto form = ShownForm();
    QTemporaryDir folder;
    const QString path = folder.filePath("table.txt");
    QStringList texts;
    bool saved = true;
    HoldDuring(
        form->QtWidget(), [&] { saved = SaveTableToFile(RunTexts{"1", "5000000"}, path, *form->Memo1); },
        [&](QProgressDialog& progress) {
          texts = {progress.labelText(), progress.findChild<QPushButton*>()->text()};
          if (close)
            form->QtWidget()->close();
          else
            progress.findChild<QPushButton*>()->click();
        });
    QVERIFY(!saved);
    QCOMPARE(texts, QStringList({"Запись таблицы в файл", "Отмена"}));
    QVERIFY(shown_.empty());
    QCOMPARE(FilesIn(folder.path()), QStringList());
    QTRY_COMPARE(form->QtWidget()->isVisible(), !close);
  }

  // A chart of many rows that takes a while shows its progress; Cancel gives
  // it up, with no chart window.
  void CancelledChartShowsNone() {
    auto form = ShownForm();
    form->Commands().Shows(RunTexts{"1", "5000000"});
    QString label;
    HoldDuring(form->QtWidget(), [&] { form->Commands().ShowChart(); }, [&](QProgressDialog& progress) {
      label = progress.labelText();
      progress.findChild<QPushButton*>()->click();
    });
    QCOMPARE(label, QString("Построение графика"));
    QCOMPARE(form->Commands().Chart(), nullptr);
    QVERIFY(shown_.empty());
  }

 private:
  static qsizetype TableLines(const QString& a, const QString& m) {
    struct Count : OutputArea {
      qsizetype lines = 0;
      void Clear() override {}
      void AppendLine(std::string_view) override { ++lines; }
    } count;
    try {
      RunTable(a.toStdString(), m.toStdString(), count);
    } catch (const Exception&) {
    }
    return count.lines;
  }
};

int main(int argc, char** argv) {
  SetUpFloatingPoint();
  TApplication application(argc, argv);
  TableCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "table_commands_test.moc"
