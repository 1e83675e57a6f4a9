// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The main window on the offscreen platform: what the user sees at start, where
// everything stands, how the keys move and click, the runs and their failures
// as the user meets them, and the pure rules behind it.
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "app/main_window.h"
#include "app/main_window_design.h"
#include "app/memo_output.h"
#include "platform/application.h"
#include "platform/application_title.h"
#include "platform/design_scaling.h"
#include "platform/translations.h"
#include "error_text/error_text.h"
#include "held_run.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// One message box as the recorder that init installs in Application->ErrorBox sees it; shown_
// keeps them in the order they come, so a case can check both how many boxes there were and what
// each said.
struct ShownError {
  QString text, caption;
};

// Only a window the test destroys is ever Form1 afterwards.
std::unique_ptr<TForm1> NewForm() { return std::unique_ptr<TForm1>(new TForm1); }

// A linear search by control name where the first match wins; a name missing from the design
// throws, so the case fails at once instead of reading a control that is not there.
const ControlDesign& Designed(const FormDesign& design, std::string_view name) {
  for (const ControlDesign& control : design.controls)
    if (control.name == name) return control;
  throw std::logic_error("no such control");
}

// The smallest box around the black pixels inside `area`.
QRect BlackBox(const QImage& image, const QRect& area) {
  // Starts as a null rect, and each black pixel is united into it, so an area without black gives
  // back a null rect. A pixel counts only when it equals opaque black exactly. Example: black
  // pixels at (11,24) and (19,35) give the box from (11,24) to (19,35).
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == qRgb(0, 0, 0)) box |= QRect(x, y, 1, 1);
  return box;
}

// The rows of a run as the library writes them, each followed by CR LF.
class LinesOfText : public OutputArea {
 public:
  std::string text;
  // Clear drops everything, so the text holds only the rows written after the run's last clear, as
  // the memo does.
  void Clear() override { text.clear(); }
  // Each row ends in CR LF, the same line ending Memo1->Text() gives back (the greeting ends in
  // one too), so the two texts can be compared whole.
  void AppendLine(std::string_view line) override {
    text += line;
    text += "\r\n";
  }
};

// The expected memo text for a run, for the cases that can't spell it out. A failing run's
// exception is swallowed, so the result is the rows written before the failure: "-6000", "5000"
// gives rows 1 to 3439, and a run that fails before its first row gives "".
std::string TableText(const std::string& a, const std::string& m) {
  LinesOfText lines;
  try {
    RunTable(a, m, lines);
  } catch (const Exception&) {
  }
  return lines.text;
}

// Counts CR LF pairs, that is the rows that end in one: the greeting alone counts 1, and an empty
// memo 0.
int Lines(const std::string& text) {
  return static_cast<int>(QString::fromStdString(text).count(QLatin1String("\r\n")));
}

// The memo's text at first show. It is still the whole memo after any run that fails before it
// clears the memo.
constexpr char kGreeting[] = "Окно выдачи результата\r\n";

// Types a into the a-field, Enter to the m-field, types m, and then Tab to
// "OK" and Space: the user's way from an empty window to a run.
void TypeAndRun(TForm1& form, const QString& a, const QString& m) {
  // Keys go straight to each widget, without waiting for focus to move.
  QTest::keyClicks(form.Edit1->QtWidget(), a);
  // Return in Edit1 moves focus on to Edit2 (see EnterInEdit1MovesToEdit2).
  QTest::keyClick(form.Edit1->QtWidget(), Qt::Key_Return);
  QTest::keyClicks(form.Edit2->QtWidget(), m);
  // Tab from Edit2 reaches Button1, the next in the tab order, and Space clicks it. The run
  // happens inside this keyClick, so when TypeAndRun returns the run has ended.
  QTest::keyClick(form.Edit2->QtWidget(), Qt::Key_Tab);
  QTest::keyClick(form.Button1->QtWidget(), Qt::Key_Space);
}

// Calls `act` once a visible top-level widget of class Widget appears, from
// inside whatever loop runs then; gives up when `owner` goes.
template <class Widget, class Act>
void WhenShown(QObject* owner, Act act) {
  // The poll timer is a child of `owner`, so it dies with the owner and stops polling then.
  // Polling every 10 ms lets it fire from inside whatever loop is running at the time, a message
  // box's own one included.
  auto* poll = new QTimer(owner);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* widget = qobject_cast<Widget*>(top); widget != nullptr && widget->isVisible()) {
        // Stopped and queued for deletion before `act` runs, so that `act` may spin a nested loop
        // (clicking OK, say) without the timer firing again and calling `act` twice.
        poll->stop();
        poll->deleteLater();
        act(widget);
        return;
      }
  });
  poll->start();
}

// Sets environment variables for one case (a null value unsets one) and puts
// them back as they were.
class ScopedEnvironment {
 public:
  // Before changing each variable it records whether the variable was set and its value; qgetenv
  // alone can't tell unset from set to empty. Only a null QByteArray unsets. An empty non-null one
  // sets the variable to "", which the EmptyLcAllCountsAsUnset row relies on.
  ScopedEnvironment(std::initializer_list<std::pair<const char*, QByteArray>> values) {
    for (const auto& [name, value] : values) {
      kept_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }
  // Puts every variable back as it stood before the constructor: set to its old value or unset.
  ~ScopedEnvironment() {
    for (const Kept& kept : kept_)
      if (kept.set)
        qputenv(kept.name, kept.value);
      else
        qunsetenv(kept.name);
  }
  // Not copyable, so the restore runs exactly once.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  struct Kept {
    // The pointer passed in is kept as is; the cases pass string literals, which outlive the
    // object.
    const char* name;
    bool set;
    QByteArray value;
  };
  std::vector<Kept> kept_;
};

// The entries of a visible context menu as they read: without the '&' that
// marks a letter and without the shortcut after the tab.
QStringList MenuEntries() {
  // Uses the first visible QMenu among the top-level widgets. section(tab) keeps the part before
  // the shortcut and remove('&') drops the mnemonic mark, so "&Copy\tCtrl+C" reads "Copy".
  // Separators are skipped.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(top); menu != nullptr && menu->isVisible()) {
      QStringList entries;
      for (const QAction* action : menu->actions())
        if (!action->isSeparator()) entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
      // Closed here so that the menu does not stay up into the next case. When no menu is visible
      // the list is empty.
      menu->close();
      return entries;
    }
  return {};
}

// A form with one label whose creation step fails half-way.
class FailingForm : public TForm {
 public:
  // The design binds the name "Create" to the member Create through LoadDesign's table of
  // handlers, and DoCreate runs it. The test expects the constructor to return despite the throw
  // inside, with the error shown in a box.
  FailingForm() {
    static const FormDesign design{
        .caption = "x", .left = 0, .top = 0, .clientWidth = 100, .clientHeight = 50,
        .font = {.name = "MS Sans Serif", .height = -13}, .pixelsPerInch = 120, .textHeight = 16,
        .onCreate = "Create",
        .controls = {{.name = "Label", .kind = ControlKind::kLabel, .left = 0, .top = 0, .width = 10, .height = 10,
                      .text = "designed"}}};
    LoadDesign(design, {{"Create", TNotifyEvent([this](TObject*) { Create(); })}});
    DoCreate();
  }
  TLabel* Label() const { return Find<TLabel>("Label"); }

 private:
  // Sets the caption, then throws before the last line. The test reads "first step" back, which
  // shows that creation stopped at the throw and that the control loaded before it kept its state.
  void Create() {
    Label()->SetCaption("first step");
    throw EConvertError("'x' is not a valid integer value");
    Label()->SetCaption("never");
  }
};

}  // namespace

// QTest::qExec runs each private slot as a case, with init before and cleanup after each; a slot
// ending in _data feeds rows to the slot of the same name.
class MainWindowTest : public QObject {
  Q_OBJECT

  std::vector<ShownError> shown_;

  // A shown and active window, as the user finds it.
  static std::unique_ptr<TForm1> ShownForm() {
    // A failed activation only warns, so cases that do not depend on focus still run where the
    // platform won't activate windows.
    auto form = NewForm();
    form->Show();
    if (!QTest::qWaitForWindowActive(form->QtWidget())) qWarning("the window did not become active");
    return form;
  }

 private slots:
  // The recorder stands in for the real error box, so a case never blocks on a modal box; the
  // cases that need the real one set ErrorBox to nullptr themselves.
  void init() {
    shown_.clear();
    Application->ErrorBox = [this](const QString& text, const QString& caption) { shown_.push_back({text, caption}); };
    SetDecimalMark('.');
  }
  // Form1 must be null again: each case's unique_ptr has destroyed its window by now, and
  // FailingForm is never Form1.
  void cleanup() {
    QCOMPARE(Form1, nullptr);
    // Whatever a case did, the next one starts in the program's own mode.
    QCOMPARE(ControlWord(), kProgramControlWord);
    // No error flag may stay raised after a case, not even after one that ended in an overflow.
    QCOMPARE(StatusWord() & kErrorFlags, 0);
    // Back to '.', in case a case changed the mark (CommaAfterTheSettingsChange does).
    SetDecimalMark('.');
  }

  void TextsAtFirstShow() {
    // Checked before Show: everything here comes from creating the form.
    auto form = NewForm();
    QCOMPARE(Form1, form.get());
    QCOMPARE(form->QtWidget()->windowTitle(), QString("Закон Пуассона"));
    // Left to right as designed, also where Qt's texts are in a language
    // written the other way.
    QCOMPARE(form->QtWidget()->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(form->Label1->QtWidget()->text(), QString("Подсчет вероятности\nпо закону Пуссона"));
    // The caption holds "\n", so the label must be two lines tall: at least two line spacings and
    // less than three.
    const int line = form->Label1->QtWidget()->fontMetrics().lineSpacing();
    QVERIFY(form->Label1->QtWidget()->height() >= 2 * line && form->Label1->QtWidget()->height() < 3 * line);
    QCOMPARE(form->Label1->QtWidget()->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(form->Label2->QtWidget()->text(), QString("a ="));
    QCOMPARE(form->Label3->QtWidget()->text(), QString("m = "));
    QCOMPARE(form->Button1->QtWidget()->text(), QString("OK"));
    QCOMPARE(form->BitBtn1->QtWidget()->text(), QString("Повтор"));
    QCOMPARE(form->Edit1->Text(), "");
    QCOMPARE(form->Edit2->Text(), "");
    QCOMPARE(form->Memo1->Text(), "Окно выдачи результата\r\n");
    // The cursor stands after the greeting, where typed text and new rows go.
    QVERIFY(form->Memo1->QtWidget()->textCursor().atEnd());
    QVERIFY(shown_.empty());
  }

  void FocusInEdit1AtShow() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form->QtWidget()));
    QVERIFY(form->Edit1->QtWidget()->hasFocus());
  }

  // A screen reader announces a window by its role and name and passes over
  // mere containers ("filler"): the window is a window (a frame) named by its
  // caption, the formula an image, and each control has its own role and name.
  void ScreenReadersHearRoleAndName_data() {
    QTest::addColumn<QString>("control");  // empty: the window
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("window") << "" << QAccessible::Window << "Закон Пуассона";
    QTest::newRow("Image1") << "Image1" << QAccessible::Graphic << "Формула";
    QTest::newRow("Edit1") << "Edit1" << QAccessible::EditableText << "a";
    QTest::newRow("Edit2") << "Edit2" << QAccessible::EditableText << "m";
    QTest::newRow("Button1") << "Button1" << QAccessible::PushButton << "OK";
    QTest::newRow("Memo1") << "Memo1" << QAccessible::EditableText << "Результат";
    QTest::newRow("BitBtn1") << "BitBtn1" << QAccessible::PushButton << "Повтор";
  }
  void ScreenReadersHearRoleAndName() {
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    auto form = NewForm();
    // Controls are found by object name, so each widget's objectName is its design name.
    QWidget* widget = control.isEmpty() ? form->QtWidget() : form->QtWidget()->findChild<QWidget*>(control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }

  void GeometryAfterFormCreate_data() {
    QTest::addColumn<QString>("name");
    // x is left unchecked where it is negative (Label1's row), width and height where they are 0;
    // y is checked in every row.
    QTest::addColumn<QRect>("expected");  // an empty width or height: left as it follows its text
    QTest::newRow("Label1") << "Label1" << QRect(-1, 0, 276, 0);
    QTest::newRow("Panel1") << "Panel1" << QRect(52, 46, 188, 62);
    QTest::newRow("Image1") << "Image1" << QRect(1, 1, 186, 60);
    QTest::newRow("Label2") << "Label2" << QRect(21, 122, 0, 0);
    QTest::newRow("Label3") << "Label3" << QRect(16, 162, 0, 0);
    QTest::newRow("Edit1") << "Edit1" << QRect(52, 120, 0, 0);
    QTest::newRow("Edit2") << "Edit2" << QRect(52, 160, 0, 0);
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(144, 120, 120, 33);
    QTest::newRow("Button1") << "Button1" << QRect(144, 160, 120, 33);
  }
  void GeometryAfterFormCreate() {
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    auto form = NewForm();
    const QRect actual = form->QtWidget()->findChild<QWidget*>(name)->geometry();
    if (expected.x() >= 0) QCOMPARE(actual.x(), expected.x());
    QCOMPARE(actual.y(), expected.y());
    if (expected.width() > 0) QCOMPARE(actual.width(), expected.width());
    if (expected.height() > 0) QCOMPARE(actual.height(), expected.height());
  }

  void WindowFillsItsOuterSizeCentred() {
    auto form = NewForm();
    // The outer size, frame included, is 300 by 387; an equal minimum and maximum size make it
    // fixed, and neither minimize nor maximize is offered.
    QCOMPARE(QSize(form->Width(), form->Height()), QSize(300, 387));
    QCOMPARE(form->QtWidget()->minimumSize(), form->QtWidget()->maximumSize());
    QVERIFY(!(form->QtWidget()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The memo takes the whole client width and everything below the buttons.
    QCOMPARE(form->Memo1->QtWidget()->geometry(), QRect(0, 208, form->ClientWidth(), form->ClientHeight() - 208));
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form->QtWidget()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The frame, not the client area, is what is centred on the primary screen.
    QCOMPARE(form->QtWidget()->frameGeometry(), QRect(CentredOrigin(screen, {300, 387}), QSize(300, 387)));
  }

  void PlacementCentres_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("origin");
    // (1024 − 300) / 2 = 362 and (768 − 387) / 2 = 190.5, which truncates to 190; likewise 800 by
    // 600 gives 250 and 106.
    QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(362, 190);
    QTest::newRow("800x600") << QSize(800, 600) << QPoint(250, 106);
    // One pixel short each way: (299 − 300) / 2 = −0.5 truncates to 0, so the window starts at the
    // corner.
    QTest::newRow("299x386") << QSize(299, 386) << QPoint(0, 0);
    // A screen smaller than the window gives a negative origin, which is not clamped: (200 − 300)
    // / 2 = −50 and (200 − 387) / 2 = −93.5 gives −93.
    QTest::newRow("200x200") << QSize(200, 200) << QPoint(-50, -93);
  }
  void PlacementCentres() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, origin);
    QCOMPARE(CentredOrigin(screen, QSize(300, 387)), origin);
  }

  // Scaling to the design's own 120 dpi and text height 16 must change nothing at all.
  void DesignStandsOnItsOwnScreen() { QVERIFY(ScaleDesign(MainWindowDesign(), 120, 16) == MainWindowDesign()); }

  void DesignScaledTo96Dpi() {
    // At 96 dpi with a text height of 13, fonts and sizes shrink by the design's rules; the
    // control fonts listed come out at −15, and only Label1's is bold.
    const FormDesign scaled = ScaleDesign(MainWindowDesign(), 96, 13);
    QCOMPARE(scaled.font.height, -10);
    for (const char* name : {"Label1", "Label2", "Label3", "Edit1", "Edit2", "Button1"}) {
      QCOMPARE(Designed(scaled, name).font->height, -15);
      QCOMPARE(Designed(scaled, name).font->bold, std::string_view(name) == "Label1");
    }
    QCOMPARE(Designed(scaled, "Label1").left, 7);
    QCOMPARE(Designed(scaled, "Edit1").width, 53);
    QCOMPARE(Designed(scaled, "Edit2").width, 53);
    // Edit1's height is not the scaled design height but the one its font needs.
    QCOMPARE(Designed(scaled, "Edit1").height, 28);  // follows the font instead
    QCOMPARE(QSize(scaled.clientWidth, scaled.clientHeight), QSize(237, 288));
  }

  // Run alone with QT_FONT_DPI=120 (and no high-DPI scaling): the window's font
  // measures "0" as the design did, so every designed size stands.
  void DesignedScreen() {
    // On any other logical dpi the designed sizes would be rescaled, so the case only runs on a
    // 120 dpi screen.
    if (qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) != 120) QSKIP("needs a screen of 120 dpi");
    auto form = NewForm();
    QCOMPARE(form->QtWidget()->font().pixelSize(), 13);
    QCOMPARE(form->Edit1->QtWidget()->font().pixelSize(), 17);
    QCOMPARE(form->Label1->QtWidget()->x(), 8);
    QCOMPARE(form->Edit1->QtWidget()->size(), QSize(65, 28));
  }

  void TabOrderWrapsAndMemoTakesEnter() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form->QtWidget()));
    // The order Tab moves in from Edit1, ending back at Edit1: the order wraps round.
    const QWidget* expected[] = {form->Edit2->QtWidget(), form->Button1->QtWidget(), form->Memo1->QtWidget(), form->BitBtn1->QtWidget(), form->Edit1->QtWidget()};
    for (const QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    form->Memo1->QtWidget()->setFocus(Qt::TabFocusReason);
    // In the memo Enter adds a line break after the greeting's own one instead of moving focus or
    // clicking a button.
    QTest::keyClick(form->Memo1->QtWidget(), Qt::Key_Return);
    QCOMPARE(form->Memo1->Text(), "Окно выдачи результата\r\n\r\n");
    QVERIFY(form->Memo1->QtWidget()->hasFocus());
  }

  void KeysClickOnlyTheFocusedButton_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("retryClicks");
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    // Return, keypad Enter and Space click the focused button; Escape clicks none.
    QTest::newRow("Enter on OK") << "Button1" << int(Qt::Key_Return) << none << 1 << 0;
    QTest::newRow("keypad Enter on OK") << "Button1" << int(Qt::Key_Enter) << keypad << 1 << 0;
    QTest::newRow("Space on OK") << "Button1" << int(Qt::Key_Space) << none << 1 << 0;
    QTest::newRow("Escape on OK") << "Button1" << int(Qt::Key_Escape) << none << 0 << 0;
    QTest::newRow("Enter on Повтор") << "BitBtn1" << int(Qt::Key_Return) << none << 0 << 1;
    QTest::newRow("keypad Enter on Повтор") << "BitBtn1" << int(Qt::Key_Enter) << keypad << 0 << 1;
    QTest::newRow("Space on Повтор") << "BitBtn1" << int(Qt::Key_Space) << none << 0 << 1;
    // Enter in a field clicks no button: the window has no default button that would take it.
    QTest::newRow("Enter in Edit2") << "Edit2" << int(Qt::Key_Return) << none << 0 << 0;
    QTest::newRow("Escape in Edit2") << "Edit2" << int(Qt::Key_Escape) << none << 0 << 0;
  }
  void KeysClickOnlyTheFocusedButton() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, okClicks);
    QFETCH(int, retryClicks);
    auto form = NewForm();
    int ok = 0, retry = 0;
    // Counted only when the sender is the button itself, so a click passed on with another sender
    // does not count.
    form->Button1->OnClick = [&](TObject* sender) { ok += sender == form->Button1; };
    form->BitBtn1->OnClick = [&](TObject* sender) { retry += sender == form->BitBtn1; };
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form->QtWidget()));
    QWidget* target = form->QtWidget()->findChild<QWidget*>(focused);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ok, okClicks);
    QCOMPARE(retry, retryClicks);
  }

  void KeyboardFocusSelectsAllButClickDoesNot() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form->QtWidget()));
    form->Edit2->SetText("123");
    // Tab into Edit2 selects its whole text, so typing replaces it.
    QTest::keyClick(form->Edit1->QtWidget(), Qt::Key_Tab);
    QCOMPARE(form->Edit2->QtWidget()->selectedText(), QString("123"));
    form->Edit1->QtWidget()->setFocus(Qt::TabFocusReason);
    // A mouse click gives Edit2 focus but selects nothing.
    QTest::mouseClick(form->Edit2->QtWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(form->Edit2->QtWidget()->hasFocus());
    QCOMPARE(form->Edit2->QtWidget()->selectedText(), QString());
  }

  void EnterInEdit1MovesToEdit2() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form->QtWidget()));
    form->Edit1->SetText("2,5");
    form->Edit2->SetText("10");
    QTest::keyClick(form->Edit1->QtWidget(), Qt::Key_Return);
    QVERIFY(form->Edit2->QtWidget()->hasFocus());
    QCOMPARE(form->Edit2->QtWidget()->selectedText(), QString("10"));
    // Edit1 keeps "2,5" as typed: Enter only moves focus, it does not read or rewrite the value.
    QCOMPARE(form->Edit1->Text(), "2,5");
  }

  void RetryEmptiesBothFieldsOnly() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form->QtWidget()));
    form->Edit1->SetText("1");
    form->Edit2->SetText("3");
    form->Memo1->AppendLine("row");
    const std::string memo = form->Memo1->Text();
    // "Повтор" empties both fields and puts focus in Edit1, but leaves the memo's rows and the
    // window as they were.
    QTest::mouseClick(form->BitBtn1->QtWidget(), Qt::LeftButton);
    QCOMPARE(form->Edit1->Text(), "");
    QCOMPARE(form->Edit2->Text(), "");
    QVERIFY(form->Edit1->QtWidget()->hasFocus());
    QCOMPARE(form->Memo1->Text(), memo);
    QVERIFY(form->QtWidget()->isVisible());
  }

  void RunsAsTyped_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("memo");
    // lines is the memo's CR LF count after the run, and box is the one expected error text; an
    // empty box means no box at all.
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("box");
    const QString greeting = kGreeting;
    const QString overflow = "Floating point overflow.";
    QTest::newRow("1, 3") << "1" << "3"
                          << "m=   1 :  3.67879441171442E-001\r\n"
                             "m=   2 :  1.83939720585721E-001\r\n"
                             "m=   3 :  6.13132401952404E-002\r\n"
                          << 3 << "";
    // m of 0 or less: the memo is cleared, no row is written and no error is shown.
    QTest::newRow("1, 0") << "1" << "0" << "" << 0 << "";
    QTest::newRow("1, -5") << "1" << "-5" << "" << 0 << "";
    // Across the memo's groups of 64 rows and its batches of 65,536.
    for (const char* m : {"63", "64", "65", "65537"})
      QTest::newRow(qPrintable(QString("1, ") + m)) << "1" << m << QString::fromStdString(TableText("1", m)) << atoi(m) << "";
    QTest::newRow("1, 100000") << "1" << "100000" << QString::fromStdString(TableText("1", "100000")) << 100000 << "";
    // A value that can't be read fails before the clear, so the memo keeps the greeting, its 1
    // line.
    QTest::newRow("abc, 3") << "abc" << "3" << greeting << 1 << "'abc' is not a valid floating point value.";
    QTest::newRow("1, x") << "1" << "x" << greeting << 1 << "'x' is not a valid integer value.";
    // The field's text comes back in the message as typed, markup included.
    QTest::newRow("<b>1</b>, 3") << "<b>1</b>" << "3" << greeting << 1
                                 << "'<b>1</b>' is not a valid floating point value.";
    // e^-a overflows before the memo is cleared, so the greeting stays.
    QTest::newRow("-20000, 3") << "-20000" << "3" << greeting << 1 << overflow;
    // Here the memo is cleared and then the first row overflows, which leaves it empty.
    QTest::newRow("-11350, 5") << "-11350" << "5" << "" << 0 << overflow;
    // Rows 1 to 3439 stay and the overflow is reported after them.
    QTest::newRow("-6000, 5000") << "-6000" << "5000" << QString::fromStdString(TableText("-6000", "5000")) << 3439
                                 << overflow;
    QTest::newRow("1, 5000001") << "1" << "5000001" << greeting << 1
                                << "m = 5000001 is more rows than the window holds (at most 5000000); "
                                   "poisson-table writes tables of any length.";
    // The bound is checked once e^-a is known, before the memo is cleared.
    QTest::newRow("-20000, 5000001") << "-20000" << "5000001" << greeting << 1 << overflow;
    // A trailing letter makes m unreadable, and that is reported instead of the bound on rows.
    QTest::newRow("1, 5000001x") << "1" << "5000001x" << greeting << 1 << "'5000001x' is not a valid integer value.";
  }
  void RunsAsTyped() {
    QFETCH(QString, a);
    QFETCH(QString, m);
    QFETCH(QString, memo);
    QFETCH(int, lines);
    QFETCH(QString, box);
    auto form = ShownForm();
    TypeAndRun(*form, a, m);
    // The memo, its row count and the cursor at its end are checked right after the run.
    QCOMPARE(QString::fromStdString(form->Memo1->Text()), memo);
    QCOMPARE(Lines(form->Memo1->Text()), lines);
    QVERIFY(form->Memo1->QtWidget()->textCursor().atEnd());
    QCOMPARE(shown_.size(), size_t(box.isEmpty() ? 0 : 1));
    if (!box.isEmpty()) {
      QCOMPARE(shown_[0].text, box);
      QCOMPARE(shown_[0].caption, Application->Title());
    }
    QCOMPARE(form->Edit1->QtWidget()->text(), a);
    QCOMPARE(form->Edit2->QtWidget()->text(), m);
    // A run long enough for its progress dialog gets the window back a moment later.
    QTRY_VERIFY(form->Button1->QtWidget()->hasFocus());
    QVERIFY(form->Memo1->QtWidget()->isUndoRedoEnabled());
  }

  // Overflow, then "Повтор", then a fresh run: the rows stay until the next
  // run, which computes as if nothing had failed; a second "OK" rewrites them.
  void AfterAnOverflowTheNextRunIsNormal() {
    auto form = ShownForm();
    TypeAndRun(*form, "-6000", "5000");
    // The overflow must leave the program's floating-point mode in place and the invalid,
    // zero-divide and overflow flags cleared.
    QCOMPARE(ControlWord(), kProgramControlWord);
    QCOMPARE(StatusWord() & (kInvalidFlag | kZeroDivideFlag | kOverflowFlag), 0);
    const std::string rows = form->Memo1->Text();
    QTest::mouseClick(form->BitBtn1->QtWidget(), Qt::LeftButton);
    QCOMPARE(form->Edit1->Text(), "");
    QCOMPARE(form->Edit2->Text(), "");
    QVERIFY(form->Edit1->QtWidget()->hasFocus());
    // "Повтор" does not touch the rows the failed run wrote.
    QCOMPARE(form->Memo1->Text(), rows);
    QTest::keyClicks(form->Edit1->QtWidget(), "1");
    QTest::keyClick(form->Edit1->QtWidget(), Qt::Key_Return);
    QTest::keyClicks(form->Edit2->QtWidget(), "3");
    // Two clicks in a row give the same three rows, because each run clears the memo before
    // writing.
    for (int click = 0; click < 2; ++click) {
      QTest::mouseClick(form->Button1->QtWidget(), Qt::LeftButton);
      QCOMPARE(form->Memo1->Text(),
               "m=   1 :  3.67879441171442E-001\r\n"
               "m=   2 :  1.83939720585721E-001\r\n"
               "m=   3 :  6.13132401952404E-002\r\n");
    }
    // The only box is the first overflow's; the later runs show none.
    QCOMPARE(shown_.size(), size_t{1});
  }

  // Ctrl+A, Ctrl+C in the memo: plain text only, a line break after each row.
  void CopyGivesTheRowsAsPlainText_data() {
    QTest::addColumn<QString>("m");
    QTest::newRow("3") << "3";
    // 65537 rows cross a batch of 65,536, so the copy has to take in rows from two batches.
    QTest::newRow("65537") << "65537";
  }
  void CopyGivesTheRowsAsPlainText() {
    QFETCH(QString, m);
    auto form = ShownForm();
    TypeAndRun(*form, "1", m);
    form->Memo1->QtWidget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->Memo1->QtWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->Memo1->QtWidget(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    // Only plain text goes to the clipboard, no rich text.
    QCOMPARE(copied->formats(), QStringList{"text/plain"});
    // On the clipboard each CR LF of the memo is a single LF.
    QCOMPARE(copied->text(), QString::fromStdString(TableText("1", m.toStdString())).replace("\r\n", "\n"));
    if (m == "3")
      QCOMPARE(copied->text(),
               "m=   1 :  3.67879441171442E-001\n"
               "m=   2 :  1.83939720585721E-001\n"
               "m=   3 :  6.13132401952404E-002\n");
  }

  // The user types into the rows, Enter among them included, and runs again:
  // the next run replaces everything.
  void TypingIntoTheRowsThenASecondRun() {
    auto form = ShownForm();
    TypeAndRun(*form, "1", "100");
    QPlainTextEdit* memo = form->Memo1->QtWidget();
    memo->setFocus(Qt::TabFocusReason);
    // Ctrl+Home goes to row 1, since the run cleared the greeting; 69 Downs then reach row 70.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    for (int row = 1; row < 70; ++row) QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, " x");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "y");
    std::string expected = TableText("1", "100");
    const size_t row71 = expected.find("m=  71 ");
    // row71 points at "m=  71", and its CR LF precedes it, so row71 − 2 is the end of row 70.
    // Inserting there gives row 70 followed by " x", a line break, "y", and then the original CR
    // LF and row 71.
    expected.insert(row71 - 2, " x\r\ny");
    QCOMPARE(form->Memo1->Text(), expected);
    QTest::mouseClick(form->Button1->QtWidget(), Qt::LeftButton);
    // The second run replaces the typed text with its own rows and leaves the cursor at their end.
    QCOMPARE(form->Memo1->Text(), TableText("1", "100"));
    QVERIFY(memo->textCursor().atEnd());
  }

  // A message too long for the screen: the box stays inside it with its OK,
  // and the whole message can be read by scrolling. Short ones keep Qt's box.
  void ErrorBoxFitsTheScreen_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("3 characters") << 3 << false;
    QTest::newRow("100000 characters") << 100000 << true;
  }
  void ErrorBoxFitsTheScreen() {
    QFETCH(int, length);
    QFETCH(bool, scrolls);
    auto form = ShownForm();
    // The real box this time; WhenShown reads it from inside its own loop.
    Application->ErrorBox = nullptr;
    // a is the field's text, and the error message repeats it in full, so length sets how long the
    // message is.
    const QString a(length, 'a');
    struct Seen {
      QRect box, screen, ok;
      QString text;
      bool hasArea = false;
      bool okShown = false;
    } seen;
    WhenShown<QMessageBox>(form->QtWidget(), [&](QMessageBox* box) {
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      auto* area = box->findChild<QTextEdit*>();
      // The text is read from the scroll area when the box has one, else from the box itself, and
      // OK's rect is taken in the box's coordinates.
      seen = {box->frameGeometry(), box->screen()->availableGeometry(),
              QRect(ok->mapTo(box, QPoint(0, 0)), ok->size()), area != nullptr ? area->toPlainText() : box->text(),
              area != nullptr, ok->isVisible()};
      // Clicking OK ends the box's loop, so the mouseClick on Button1 below can return.
      ok->click();
    });
    form->Edit1->SetText(a.toStdString());
    form->Edit2->SetText("3");
    QTest::mouseClick(form->Button1->QtWidget(), Qt::LeftButton);
    QVERIFY2(seen.screen.contains(seen.box), qPrintable(QString("box %1,%2 %3x%4").arg(seen.box.x()).arg(seen.box.y())
                                                            .arg(seen.box.width()).arg(seen.box.height())));
    QVERIFY(seen.okShown);
    QVERIFY(QRect(QPoint(0, 0), seen.box.size()).contains(seen.ok));
    // The 3-character message stays in Qt's plain box; the 100000-character one is shown in a
    // QTextEdit.
    QCOMPARE(seen.hasArea, scrolls);
    QCOMPARE(seen.text, "'" + a + "' is not a valid floating point value.");
    QCOMPARE(form->Memo1->Text(), kGreeting);
  }

  // The language of Qt's own texts: LC_ALL, else LC_MESSAGES, else LANG.
  void MessagesLocaleByPrecedence_data() {
    // A null QByteArray leaves the variable unset; an empty one sets it to "".
    QTest::addColumn<QByteArray>("lcAll");  // null: not set
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("lcNumeric");
    QTest::addColumn<QString>("locale");
    const QByteArray unset;
    QTest::newRow("LcAllFirst") << QByteArray("ru_RU.UTF-8") << QByteArray("de_DE.UTF-8") << QByteArray("en_US.UTF-8")
                                << unset << "ru_RU.UTF-8";
    // LC_ALL set to "" is passed over as if unset, and LC_MESSAGES decides.
    QTest::newRow("EmptyLcAllCountsAsUnset") << QByteArray("") << QByteArray("de_DE.UTF-8")
                                             << QByteArray("en_US.UTF-8") << unset << "de_DE.UTF-8";
    QTest::newRow("LcMessagesBeforeLang") << unset << QByteArray("de_DE.UTF-8") << QByteArray("en_US.UTF-8") << unset
                                          << "de_DE.UTF-8";
    QTest::newRow("LangLast") << unset << QByteArray("") << QByteArray("he_IL.UTF-8") << unset << "he_IL.UTF-8";
    // LC_NUMERIC is never the messages locale, whatever it says.
    QTest::newRow("NumbersPlayNoPart") << unset << unset << QByteArray("en_US.UTF-8") << QByteArray("ru_RU.UTF-8")
                                       << "en_US.UTF-8";
    // With none of the three set the messages locale is "C".
    QTest::newRow("NoneIsC") << unset << unset << unset << QByteArray("ru_RU.UTF-8") << "C";
  }
  void MessagesLocaleByPrecedence() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, lcNumeric);
    QFETCH(QString, locale);
    // The variables are put back when this goes out of scope, so later cases see the environment
    // as it was.
    const ScopedEnvironment environment{{"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang},
                                        {"LC_NUMERIC", lcNumeric}};
    QCOMPARE(MessagesLocaleName(), locale);
  }

  // Qt's own texts in the messages locale's language: the output area's
  // context menu. ctest runs the suite under C, ru_RU.UTF-8 and he_IL.UTF-8.
  void ContextMenuInTheUsersLanguage() {
    const std::map<QLocale::Language, QString> copy = {
        {QLocale::C, "Copy"}, {QLocale::English, "Copy"}, {QLocale::Russian, "Копировать"}, {QLocale::Hebrew, "העתק"}};
    // Cases whose language has no expected text are skipped rather than failed.
    const auto expected = copy.find(QLocale(MessagesLocaleName()).language());
    if (expected == copy.end()) QSKIP("no expected text for the messages locale's language");
    auto form = ShownForm();
    QWidget* area = form->Memo1->QtWidget()->viewport();
    // A mouse context-menu event at the viewport's centre, where the memo's text area takes it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, area->rect().center(), area->mapToGlobal(area->rect().center()));
    QCoreApplication::sendEvent(area, &click);
    // Read once the event has been handled; MenuEntries also closes the menu.
    const QStringList entries = MenuEntries();
    QVERIFY2(entries.contains(expected->second), qPrintable(entries.join(", ")));
  }

  // The regional settings change to a comma while the program runs.
  void CommaAfterTheSettingsChange() {
    const QByteArray before = qgetenv("LC_ALL");
    // Set only long enough to send the change; the handler and LC_ALL are restored before the
    // check, so the comma below is the one RefreshDecimalMark kept, not one read afresh.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    Application->OnSettingChange = RefreshDecimalMark;
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
    Application->OnSettingChange = nullptr;
    if (before.isNull())
      qunsetenv("LC_ALL");
    else
      qputenv("LC_ALL", before);
    QCOMPARE(DecimalMark(), ',');
    auto form = ShownForm();
    // With the comma in place, "0,5" is read, and the rows are printed with a comma too.
    TypeAndRun(*form, "0,5", "2");
    QCOMPARE(form->Memo1->Text(),
             "m=   1 :  3,03265329856317E-001\r\n"
             "m=   2 :  7,58163324640792E-002\r\n");
  }

  // The real box, seen from a timer inside its own loop.
  void ErrorBoxIsModalPlainAndGivesTheWindowBack() {
    auto form = ShownForm();
    Application->ErrorBox = nullptr;
    // The defaults are the wrong answers (no icon, not modal, "Повтор" taken), so a box that never
    // shows fails the checks.
    struct Seen {
      QString text, caption;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QMessageBox::StandardButtons buttons;
      QString ok;
      Qt::TextFormat format = Qt::AutoText;
      Qt::WindowModality modality = Qt::NonModal;
      bool modal = false;
      bool retryTaken = true;
    } seen;
    WhenShown<QMessageBox>(form->QtWidget(), [&](QMessageBox* box) {
      seen = {box->text(),
              box->windowTitle(),
              box->icon(),
              box->standardButtons(),
              box->button(QMessageBox::Ok)->text(),
              box->textFormat(),
              box->windowModality(),
              QApplication::activeModalWidget() == box,
              true};
      // A real click on "Повтор" behind the box reaches nothing.
      QTest::mouseClick(form->QtWidget()->windowHandle(), Qt::LeftButton, {}, form->BitBtn1->QtWidget()->geometry().center());
      seen.retryTaken = form->Edit1->QtWidget()->text().isEmpty();
      box->button(QMessageBox::Ok)->click();
    });
    TypeAndRun(*form, "<img src=x>", "3");
    QCOMPARE(seen.text, QString("'<img src=x>' is not a valid floating point value."));
    QCOMPARE(seen.caption, Application->Title());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The design's OK in every language, where Qt's own would be translated.
    QCOMPARE(seen.ok, QString("OK"));
    // Plain text, so the "<img src=x>" the user typed is shown as characters and not as markup.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(seen.modal);
    QVERIFY(!seen.retryTaken);
    // Polled, since the window gets activation back only after the box has closed.
    QTRY_VERIFY(form->QtWidget()->isActiveWindow());
    QVERIFY(form->Button1->QtWidget()->hasFocus());
    QCOMPARE(form->Memo1->Text(), kGreeting);
    QCOMPARE(form->Edit1->QtWidget()->text(), QString("<img src=x>"));
  }

  // A long run shows its progress; Cancel ends it without a box, keeping
  // every row written so far, whole batches. Clicks on the window meanwhile
  // are lost. The run is held while its dialog is up, so that it is cancelled
  // in its middle on any machine.
  void CancelKeepsTheRowsSoFar() {
    auto form = ShownForm();
    int heldAt = 0;
    QStringList texts;
    // HoldRunsOf wraps Button1's handler, so the run TypeAndRun starts below is held with its
    // dialog up and this lambda runs from inside it.
    HoldRunsOf(*form->Button1, [&](QProgressDialog& progress) {
      heldAt = progress.value();
      texts = {progress.windowTitle(), progress.labelText(), progress.findChild<QPushButton*>()->text()};
      // Both clicks land while the dialog is up; the fields still hold what was typed afterwards,
      // so neither "Повтор" nor a second "OK" took effect.
      QTest::mouseClick(form->BitBtn1->QtWidget(), Qt::LeftButton);
      QTest::mouseClick(form->Button1->QtWidget(), Qt::LeftButton);
      // The dialog's only push button is its Cancel.
      progress.findChild<QPushButton*>()->click();
    });
    QElapsedTimer clock;
    clock.start();
    const QString m = QString::number(kMostRowsInWindow);
    TypeAndRun(*form, "1", m);
    // The dialog shows only after the quiet time, so the run took at least that long.
    QVERIFY(clock.elapsed() >= kQuietMilliseconds);
    QVERIFY(heldAt > 0 && heldAt < kMostRowsInWindow);
    // Rows are written a whole batch at a time, so the count held at is a multiple of
    // kRowsPerBatch.
    QCOMPARE(heldAt % kRowsPerBatch, 0);
    QCOMPARE(texts, QStringList({"Закон Пуассона", "Вывод строк в окно", "Отмена"}));
    QVERIFY(shown_.empty());
    const std::string memo = form->Memo1->Text();
    QCOMPARE(Lines(memo), heldAt);
    // The rows kept are exactly the first heldAt rows of the full run.
    QCOMPARE(memo, TableText("1", std::to_string(heldAt)));
    QCOMPARE(form->Edit1->QtWidget()->text(), QString("1"));
    QCOMPARE(form->Edit2->QtWidget()->text(), m);
    QTRY_VERIFY(form->QtWidget()->isActiveWindow());
    QVERIFY(form->Button1->QtWidget()->hasFocus());
    QVERIFY(form->Memo1->QtWidget()->isUndoRedoEnabled());
  }

  // Closing the window at any moment of a run ends the run with the rows so
  // far, as Cancel does, and then the window: at the run's first turn of the
  // event loop, after its first batch (before its progress shows, unless that
  // batch took the quiet time), and while its progress shows, the run held.
  void CloseDuringARunEndsItThenTheWindow_data() {
    QTest::addColumn<bool>("whileProgressShows");
    QTest::newRow("after the first batch") << false;
    QTest::newRow("while the progress shows") << true;
  }
  void CloseDuringARunEndsItThenTheWindow() {
    QFETCH(bool, whileProgressShows);
    auto form = ShownForm();
    // Starts true, so a close that never happens fails the check below.
    bool closedAtOnce = true;
    int rowsAtClose = 0;
    // Records the rows written at the moment of the request. close() gives false while a run is
    // going, since the run ends first and the window after it.
    const auto close = [&](int rows) {
      rowsAtClose = rows;
      closedAtOnce = form->QtWidget()->close();
    };
    if (whileProgressShows)
      HoldRunsOf(*form->Button1, [&](QProgressDialog& progress) { close(progress.value()); });
    else
      QTimer::singleShot(0, [&] { close(kRowsPerBatch); });
    TypeAndRun(*form, "1", QString::number(kMostRowsInWindow));
    QVERIFY(!closedAtOnce);
    const int k = Lines(form->Memo1->Text());
    QVERIFY(k > 0 && k < kMostRowsInWindow);
    QCOMPARE(k % kRowsPerBatch, 0);
    // Not one batch more is written after the close request.
    QCOMPARE(k, rowsAtClose);
    QVERIFY(shown_.empty());
    QTRY_VERIFY(!form->QtWidget()->isVisible());
    // The progress dialog has gone as well: no top-level widget is left visible.
    for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!top->isVisible());
  }

  void FormulaPicture() {
    auto form = NewForm();
    const QImage picture = form->Image1->Picture().toImage();
    QCOMPARE(picture.size(), QSize(186, 60));
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) | 0xFF000000u);
    QCOMPARE(colours, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(0x80, 0x98, 0xB0)}));
    // Elements with a clear pixel of background all round.
    const QRect boxes[] = {{QPoint(11, 24), QPoint(19, 35)},   {QPoint(39, 28), QPoint(46, 31)},
                           {QPoint(109, 35), QPoint(110, 46)}, {QPoint(121, 27), QPoint(128, 35)},
                           {QPoint(154, 30), QPoint(159, 30)}, {QPoint(89, 30), QPoint(114, 30)}};
    // Each box widened by one pixel must give back the box itself as its black extent, which
    // proves a clear pixel of background all round it.
    for (const QRect& box : boxes) QCOMPARE(BlackBox(picture, box.adjusted(-1, -1, 1, 1)), box);
  }

  void FrameAroundPicture() {
    auto form = NewForm();
    const QImage panel = form->Panel1->QtWidget()->grab().toImage();
    QCOMPARE(panel.size(), QSize(188, 62));
    // Top and left edges white, bottom and right edges the palette's Dark colour: a raised frame
    // one pixel wide.
    QCOMPARE(QColor(panel.pixel(0, 0)), QColor("#ffffff"));
    QCOMPARE(QColor(panel.pixel(100, 0)), QColor("#ffffff"));
    QCOMPARE(QColor(panel.pixel(0, 30)), QColor("#ffffff"));
    QCOMPARE(QColor(panel.pixel(187, 61)), QColor(form->QtWidget()->palette().color(QPalette::Dark)));
    QCOMPARE(QColor(panel.pixel(100, 61)), QColor(form->QtWidget()->palette().color(QPalette::Dark)));
    QCOMPARE(QColor(panel.pixel(187, 30)), QColor(form->QtWidget()->palette().color(QPalette::Dark)));
    // Inside the frame, at (1,1) and (186,60), lie the picture's background corners (Image1 stands
    // at 1,1 in the panel, 186 by 60).
    QCOMPARE(QColor(panel.pixel(1, 1)), QColor("#8098b0"));
    QCOMPARE(QColor(panel.pixel(186, 60)), QColor("#8098b0"));
  }

  void GlyphHasTransparentOliveAndGreyedForm() {
    auto form = NewForm();
    const QIcon icon = form->BitBtn1->QtWidget()->icon();
    QCOMPARE(form->BitBtn1->QtWidget()->iconSize(), QSize(18, 18));
    const QImage normal = icon.pixmap(18, 18, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(18, 18, QIcon::Disabled).toImage();
    // The glyph's bottom-left pixel, olive in the design, is transparent.
    QCOMPARE(qAlpha(normal.pixel(0, 17)), 0);
    QVERIFY(normal != disabled);
    const QImage button = form->BitBtn1->QtWidget()->grab().toImage();
    // No olive pixel reaches the painted button.
    for (int y = 0; y < button.height(); ++y)
      for (int x = 0; x < button.width(); ++x) QVERIFY(button.pixel(x, y) != qRgb(0x80, 0x80, 0));
  }

  void TitleFromProgramFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The title is the file name without directory or anything from the first dot on; a name in
    // capitals is shown with only its first letter capital, as "CALC.EXE" and "ПУАССОН" show, and
    // any other name keeps its case.
    QTest::newRow("/usr/bin/poisson") << "/usr/bin/poisson" << "poisson";
    QTest::newRow("C:\\BIN\\CALC.EXE") << "C:\\BIN\\CALC.EXE" << "Calc";
    QTest::newRow("/opt/my.tool.exe") << "/opt/my.tool.exe" << "my";
    QTest::newRow("/tmp/ПУАССОН") << "/tmp/ПУАССОН" << "Пуассон";
  }
  void TitleFromProgramFile() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(ApplicationTitle(path.toStdString())), title);
  }

  void ErrorBoxAddsFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // A full stop is added after a letter, a quote or a slash, Cyrillic letters included.
    QTest::newRow("letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("quote") << "'abc' is not a valid floating point value" << "'abc' is not a valid floating point value.";
    QTest::newRow("slash") << "a/" << "a/.";
    QTest::newRow("Cyrillic") << "ошибка" << "ошибка.";
    // No full stop after a full stop, a parenthesis, a comma or a blank, and an empty message
    // stays empty.
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("parenthesis") << "(x)" << "(x)";
    QTest::newRow("comma") << "x," << "x,";
    QTest::newRow("blank") << "x " << "x ";
    QTest::newRow("empty") << "" << "";
  }
  void ErrorBoxAddsFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), text);
  }

  void HandlerExceptionGoesToTheErrorBox() {
    auto form = NewForm();
    // An exception thrown from a click handler is caught by the application and reported like any
    // run error, the full stop added and the caption the application's title.
    form->Button1->OnClick = [](TObject*) { throw EOverflow("Floating point overflow"); };
    QTest::mouseClick(form->Button1->QtWidget(), Qt::LeftButton);
    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].text, QString("Floating point overflow."));
    QCOMPARE(shown_[0].caption, Application->Title());
  }

  void FailedCreationIsReportedAndLoadingGoesOn() {
    // Constructing the form shows one box and still returns.
    FailingForm form;
    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].text, QString("'x' is not a valid integer value."));
    QCOMPARE(form.Label()->QtWidget()->text(), QString("first step"));
  }

  void LocaleChangeReachesTheSettingHandler() {
    int calls = 0;
    // A locale change sent to the application calls OnSettingChange exactly once; the handler is
    // detached again so that later changes reach no dangling lambda.
    Application->OnSettingChange = [&] { ++calls; };
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
    Application->OnSettingChange = nullptr;
    QCOMPARE(calls, 1);
  }

  void ClosingEndsTheLoopWithZero() {
    auto form = NewForm();
    form->Show();
    // The close is queued so that it runs inside exec; closing the last window ends the loop with
    // 0.
    QMetaObject::invokeMethod(form->QtWidget(), &QWidget::close, Qt::QueuedConnection);
    QCOMPARE(QApplication::exec(), 0);
  }
};

int main(int argc, char** argv) {
  // The floating-point mode is set before anything runs, and cleanup checks that every case leaves
  // it as it was.
  SetUpFloatingPoint();
  TApplication application(argc, argv);
  MainWindowTest test;
  // The decimal mark is not refreshed from the system here; init sets '.' before every case.
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
