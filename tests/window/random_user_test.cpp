// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A user at the window on the offscreen platform: a few thousand random
// actions (typing, editing, moving the focus, clicks, double-clicks and keys on
// the buttons, the real error box closed in the user's ways, a change of the
// regional settings) with a check after each one of everything the window must
// keep. The test holds its own model of the two
// input texts, the output area, the focus and the boxes shown; the rows a run
// should give come from RunTable on the texts of the model.
//
// POISSON_TEST_SEED picks the sequence, POISSON_TEST_ACTIONS its length. A
// failure prints the seed and the last actions; the same seed replays them.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/memo_output.h"
#include "platform/application.h"
#include "error_text/error_text.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// Seed used when POISSON_TEST_SEED is unset or empty; a fixed value makes every run of the test
// replay the same sequence of actions.
constexpr uint64_t kDefaultSeed = 20261216;
// Action count used when POISSON_TEST_ACTIONS is unset or empty. One Act can do several steps, so
// the count of steps done may end a little above it.
constexpr int kDefaultActions = 6000;
// Far below one batch of the memo: no run of this test gives the event loop a
// turn in the middle or lasts long enough for its progress dialog.
constexpr int kMostRowsInQuickRun = 5000;
// Note keeps only this many of the latest log lines, so Report prints at most the last 20 steps
// and notes.
constexpr size_t kActionsShownOnFailure = 20;

// strtoull with base 0 accepts decimal, a 0x prefix for hex and a leading 0 for octal. Text that
// holds no number gives 0, so a seed of 0 or a run with no actions.
uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  return std::strtoull(value, nullptr, 0);
}

// One error box, recorded by the ErrorBox seam or copied from a real QMessageBox: its text and its
// window title.
struct Box {
  QString text, caption;
};

// A run this test does not let the window start: it would outgrow a batch.
struct TooLongForTheTest {};

// The output area of the window as seen by the user: the text with a line
// break after each row, refusing before it clears what the window refuses.
class ExpectedOutput : public OutputArea {
 public:
  // Runs the window's own row-count check before anything is cleared, so a run the window refuses
  // fails here as well while cleared is still false.
  void Begin(int32_t m) override { CheckRowsFitWindow(m); }
  // Marks that the run reached its clearing step, which is the only case in which Predict takes
  // the text as the new memo. Resetting rows_ makes the limit count the rows of one run only.
  void Clear() override {
    cleared = true;
    text.clear();
    rows_ = 0;
  }
  // The 5001st row throws TooLongForTheTest, which Predict catches to leave the run out. Each row
  // gets a '\n', and Check turns that into CR LF before comparing.
  void AppendLine(std::string_view line) override {
    if (++rows_ > kMostRowsInQuickRun) throw TooLongForTheTest{};
    text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    text += QLatin1Char('\n');
  }

  // Stays false when RunTable fails before Clear; the model then keeps the memo text it already
  // had.
  bool cleared = false;
  QString text;

 private:
  // Rows appended since the last Clear, compared against kMostRowsInQuickRun.
  int rows_ = 0;
};

// tooLong excludes the other fields. memo and box can both be set when a run fails after clearing.
// rows is the number of rows written.
struct RunOutcome {
  bool tooLong = false;
  std::optional<QString> memo;  // the run reached its clearing step
  std::optional<QString> box;   // the run failed with this text
  int rows = 0;
};

// Runs RunTable on the model's texts into an ExpectedOutput. An Exception becomes the box text
// through ErrorBoxText, as the window would show it. Other exception types are not caught here.
RunOutcome Predict(const QString& a, const QString& m) {
  const std::string textA = a.toStdString(), textM = m.toStdString();
  ExpectedOutput output;
  RunOutcome outcome;
  try {
    RunTable(textA, textM, output);
  } catch (const TooLongForTheTest&) {
    outcome.tooLong = true;
    return outcome;
  } catch (const Exception& failure) {
    outcome.box = QString::fromStdString(ErrorBoxText(failure.what()));
  }
  // Only a run that cleared changes the memo. For example, an Edit1 text that fails as a number
  // before Clear gives a box and no memo, so Ok leaves memo_ as it was.
  if (output.cleared) {
    outcome.memo = output.text;
    // Every appended row ends in '\n', so counting them gives the number of rows. For "1\n2\n"
    // that is 2.
    outcome.rows = static_cast<int>(output.text.count(QLatin1Char('\n')));
  }
  return outcome;
}

// Memo1->Text() is compared against the model with each '\n' turned into CR LF. For example
// "a\nb\n" becomes "a\r\nb\r\n".
QString Crlf(QString text) { return text.replace(QLatin1Char('\n'), QLatin1String("\r\n")); }

// The focus check and the log compare these names. A widget with no objectName is named by its
// class name.
QString NameOf(const QWidget* widget) {
  if (widget == nullptr) return "(no focus)";
  return widget->objectName().isEmpty() ? QString(widget->metaObject()->className()) : widget->objectName();
}

// A text for the log: quoted, control characters escaped, long ones cut.
QString Shown(const QString& text) {
  // Only the first 60 characters are shown.
  QString shown;
  // Characters below 0x20 are written as \x with two hex digits, so a line break shows as \x0a and
  // the log stays on one line.
  for (QChar c : text.left(60)) shown += c.unicode() < 0x20 ? QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0')) : QString(c);
  shown = '"' + shown + '"';
  // A longer text also gets its full length, e.g. a text of 250 characters ends with "...(250
  // chars)".
  if (text.size() > 60) shown += QString("...(%1 chars)").arg(text.size());
  return shown;
}

// The texts a user types.
class Typist {
 public:
  // Holds a reference to the generator owned by RandomUser. Texts and actions therefore draw from
  // one stream, and a seed replays both.
  explicit Typist(std::mt19937_64& random) : random_(random) {}

  // n must be positive. Below(10) gives 0 to 9 from one 64-bit draw.
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
  // Repeated entries weight the choice. In {"", "", "", "", "-", "+"}, four draws in six give no
  // sign.
  template <size_t N>
  QString Pick(const char* const (&texts)[N]) {
    return QString::fromUtf8(texts[Below(static_cast<int>(N))]);
  }

  // count digits, each 0 to 9. A leading zero can occur, and count 0 gives an empty string.
  QString Digits(int count) {
    QString digits;
    for (int i = 0; i < count; ++i) digits += QChar('0' + Below(10));
    return digits;
  }

  // A real number with either separator, sometimes signed, with an exponent
  // or blanks around it.
  QString Real() {
    QString text;
    if (OneIn(6)) text += QString(1 + Below(2), ' ');
    text += Pick({"", "", "", "", "-", "+"});
    // 0 to 3 digits before the separator.
    const int whole = Below(4);
    text += Digits(whole);
    int fraction = 0;
    // Two times in three a '.' or ',' follows, with 0 to 4 digits after it.
    if (!OneIn(3)) {
      text += OneIn(2) ? '.' : ',';
      fraction = Below(5);
      text += Digits(fraction);
    }
    // The mantissa is never left without a digit. With whole 0 and fraction 0, "," becomes e.g.
    // ",7", and an empty mantissa becomes e.g. "4".
    if (whole + fraction == 0) text += QChar('1' + Below(9));
    // One time in five an exponent: E or e, an optional sign, and then either one of four
    // four-digit exponents (one in eight) or 1 or 2 digits.
    if (OneIn(5)) {
      text += OneIn(2) ? 'E' : 'e';
      text += Pick({"", "", "-", "+"});
      text += OneIn(8) ? Pick({"4932", "4931", "4950", "5000"}) : Digits(1 + Below(2));
    }
    // Leading and trailing blanks (1 or 2 spaces, each one time in six) test whether the window
    // trims them.
    if (OneIn(6)) text += QString(1 + Below(2), ' ');
    return text;
  }

  // Fixed texts for a: both separators, signed zero, an exponent with no digits, a blank inside a
  // number, and surrounding blanks.
  QString NotableA() {
    return Pick({"-6000", "-20000", "1E4932", "-1E4932", "1,18973E4932", "1.18973E4932", "1E4933", "-11350",
                 "-11356.5", "-11356,5", "-11000", "-10000", "-8000", "-5700", "-5676", "20000", "11355.5", "11400",
                 "0", "-0", "1", "-1", "2", "0.5", "0,5", "1E", "1E-4950", "  2,5  ", "-,5", "-.5", "1 E5"});
  }

  // Below(306) - 5 gives -5 to 300.
  QString SmallM() { return QString::number(Below(306) - 5); }

  // A value from 0 to 0xFFF in hex. For example 255 gives "ff", or "FF" half the time, and then
  // "$FF" with "$" weighted twice among the six prefixes.
  QString HexM() {
    QString digits = QString::number(Below(0x1000), 16);
    if (OneIn(2)) digits = digits.toUpper();
    return Pick({"$", "$", "0x", "0X", "x", "X"}) + digits;
  }

  // Fixed texts for m: the limits of a signed 32-bit integer and one past them, hex forms,
  // prefixes with no digits, signs, blanks, an exponent and leading zeros.
  QString NotableM() {
    return Pick({"0", "$1A", "0x10", "$FFFFFFFF", "$80000000", "-2147483648", "2147483647", "2147483648",
                 "2000001", "$7FFFFFFF", "3439", "3440", "4000", "1137", "301", "57", " 5", "5 ", "+7", "-0", "$",
                 "0x", "1e3", "0x-1", "$$1", "-5", "1", "3", "$-1", "0x0", "00012"});
  }

  // 1 to 12 characters. sizeof alphabet - 1 leaves out the terminating NUL, so Below draws from
  // the 24 visible characters.
  QString Junk() {
    static const char alphabet[] = "0123456789.,+-eE$xX abcz";
    QString text;
    for (int n = 1 + Below(12); n > 0; --n) text += QChar(alphabet[Below(sizeof alphabet - 1)]);
    return text;
  }

  QString Long() {
    // 100 to 599 characters. Cases 2 and 3 append whole pieces until the length is reached, so
    // they can go past it by up to 11 or 3 characters.
    const int length = 100 + Below(500);
    QString text;
    switch (Below(4)) {
      case 0:
        return "1" + QString(length, '0');
      case 1:
        // A zero, then '.' or ',' and length fraction digits.
        return "0" + QString(OneIn(2) ? "." : ",") + Digits(length);
      case 2:
        while (text.size() < length) text += Junk();
        return text;
      default:
        while (text.size() < length) text += QString::fromUtf8("ж1,5");
        return text;
    }
  }

  QString Cyrillic() {
    static const QString letters = QString::fromUtf8(
        "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    // Letters that look like digits and an exponent among real digits.
    if (OneIn(3)) return Pick({"1,5е3", "1.5Е3", "О", "1О", "З", "ноль", "пять", "а=1"});
    QString text;
    // 1 to 8 letters drawn from the whole alphabet in both cases.
    for (int n = 1 + Below(8); n > 0; --n) text += letters.at(Below(static_cast<int>(letters.size())));
    return text;
  }

  // HTML tags, entities, format placeholders and quotes. Ok checks that a real box uses
  // Qt::PlainText, so none of these may turn into markup.
  QString Markup() {
    return Pick({"<b>1</b>", "<img src=x>", "&amp;", "&lt;1&gt;", "<i>2,5</i>", "%s", "%d", "%1", "'", "''",
                 "\"1\"", "\\n", "<br>", "&#49;", "1<", "{0}", "<b>3</b>"});
  }

  // 0 to 3 spaces. With 0 the text is empty, and Type then changes neither the model nor the
  // field.
  QString Blanks() { return QString(Below(4), ' '); }

  QString Signs() { return Pick({"+", "-", "+-1", "--1", "-+", "+0", "-.", "-,", "+.5", "-,5"}); }

  // Weights out of 100: 35 real, 17 notable a, 6 small m, 8 junk, 4 long, 7 Cyrillic, 7 markup, 4
  // blanks, 6 signs, and 6 hex or notable m.
  QString ForA() {
    const int kind = Below(100);
    if (kind < 35) return Real();
    if (kind < 52) return NotableA();
    if (kind < 58) return SmallM();
    if (kind < 66) return Junk();
    if (kind < 70) return Long();
    if (kind < 77) return Cyrillic();
    if (kind < 84) return Markup();
    if (kind < 88) return Blanks();
    if (kind < 94) return Signs();
    return OneIn(2) ? HexM() : NotableM();
  }

  // Weights out of 100: 38 small, 10 hex, 15 notable, 3 from 0 to 4000, 4 real, 7 junk, 3 long, 6
  // Cyrillic, 5 markup, 3 blanks and 6 signs.
  QString ForM() {
    const int kind = Below(100);
    if (kind < 38) return SmallM();
    if (kind < 48) return HexM();
    if (kind < 63) return NotableM();
    if (kind < 66) return QString::number(Below(4001));
    if (kind < 70) return Real();
    if (kind < 77) return Junk();
    if (kind < 80) return Long();
    if (kind < 86) return Cyrillic();
    if (kind < 91) return Markup();
    if (kind < 94) return Blanks();
    return Signs();
  }

  // Printable ASCII, as a user may type into the output area.
  QString Ascii() {
    QString text;
    // 1 to 10 characters from 0x20 to 0x7E; Below(0x5F) gives 0 to 94.
    for (int n = 1 + Below(10); n > 0; --n) text += QChar(0x20 + Below(0x5F));
    return text;
  }

 private:
  std::mt19937_64& random_;
};

// Drives the real widgets with QTest events and keeps its own model of what the window should
// show. Check compares the two after each step.
class RandomUser {
 public:
  RandomUser(TForm1& form, uint64_t seed, std::vector<Box>& boxes)
      : form_(form),
        window_(form.QtWidget()),
        edit1_(form.Edit1->QtWidget()),
        edit2_(form.Edit2->QtWidget()),
        button1_(form.Button1->QtWidget()),
        memo1_(form.Memo1->QtWidget()),
        bitBtn1_(form.BitBtn1->QtWidget()),
        label1_(form.Label1->QtWidget()),
        label2_(form.Label2->QtWidget()),
        label3_(form.Label3->QtWidget()),
        image1_(form.Image1->QtWidget()),
        panel1_(form.Panel1->QtWidget()),
        seed_(seed),
        random_(seed),
        typist_(random_),
        boxes_(boxes) {
    // The model's start state: focus in Edit1 and the memo's one line of starting text.
    focus_ = edit1_;
    memo_ = QString::fromUtf8("Окно выдачи результата\n");
    // The mark as set before the form was made; ChangeSettings updates it.
    mark_ = DecimalMark();
    // Only checks that ru_RU.UTF-8 exists, so the locale is freed at once. Without it,
    // russianMark_ stays '.' because switching to it cannot change the mark.
    if (locale_t russian = newlocale(LC_NUMERIC_MASK, "ru_RU.UTF-8", static_cast<locale_t>(0))) {
      freelocale(russian);
      russianMark_ = ',';
    } else {
      qWarning("ru_RU.UTF-8 is not installed: the settings change keeps '.'");
    }
    // Both the value and whether LC_ALL is set at all are kept. Check can then tell unset from
    // empty when it verifies that ChangeSettings put the variable back.
    environmentLcAll_ = qgetenv("LC_ALL");
    hadLcAll_ = qEnvironmentVariableIsSet("LC_ALL");
  }

  // The first Check verifies the start state. The loop stops at the first failed check, and Report
  // prints the seed and the log.
  void Run(int actions) {
    QElapsedTimer clock;
    clock.start();
    Check();
    while (done_ < actions && !Failed()) Act();
    if (Failed()) {
      Report();
      return;
    }
    qInfo("seed %llu: %d actions, %d runs (%d rows, %d boxes, %d real boxes), %d runs left out as too long, "
          "%d settings changes, %lld ms",
          static_cast<unsigned long long>(seed_), done_, runs_, rows_, static_cast<int>(boxes_.size()), realBoxes_,
          skipped_, settingChanges_, static_cast<long long>(clock.elapsed()));
  }

 private:
  // A failing QCOMPARE or QVERIFY only returns from the helper it is in. Every caller checks this
  // flag before it goes on, so the first failure is the one reported.
  static bool Failed() { return QTest::currentTestFailed(); }

  int Below(int n) { return typist_.Below(n); }
  bool OneIn(int n) { return typist_.OneIn(n); }

  QLineEdit* Field(int index) { return index == 0 ? edit1_ : edit2_; }
  // Any widget other than Edit1 maps to m_, so callers pass only the two fields.
  QString& ModelOf(const QWidget* field) { return field == edit1_ ? a_ : m_; }
  bool IsField(const QWidget* widget) const { return widget == edit1_ || widget == edit2_; }

  // The order in which Tab is expected to move the focus. TabTo assumes these five members.
  std::vector<QWidget*> TabChain() const {
    return {edit1_, edit2_, button1_, memo1_, bitBtn1_};
  }
  int ChainIndex(const QWidget* widget) const {
    const auto chain = TabChain();
    for (size_t i = 0; i < chain.size(); ++i)
      if (chain[i] == widget) return static_cast<int>(i);
    return -1;
  }
  // Wraps both ways. From Edit1 (index 0) with step -1, ((-1 % 5) + 5) % 5 = 4, so Shift+Tab goes
  // to BitBtn1.
  QWidget* Neighbour(const QWidget* widget, int step) const {
    const auto chain = TabChain();
    const int n = static_cast<int>(chain.size());
    return chain[static_cast<size_t>(((ChainIndex(widget) + step) % n + n) % n)];
  }

  void Note(const QString& line) {
    log_.push_back(line);
    while (log_.size() > kActionsShownOnFailure) log_.pop_front();
  }

  // One action of the user, then the check of everything.
  void Step(const QString& what, const std::function<void()>& act) {
    // Counted before the action, so the log line and Report give the same step number.
    ++done_;
    Note(QString("#%1 [focus %2] %3").arg(done_).arg(NameOf(focus_), what));
    act();
    // Skips the full Check after a failure inside the action, so that failure stays the first one.
    if (Failed()) return;
    // The message loop runs between two actions of the user.
    QCoreApplication::processEvents();
    Check();
  }

  void Report() const {
    std::fprintf(stderr, "\nrandom user: failed at action %d with seed %llu (POISSON_TEST_SEED=%llu replays it)\n",
                 done_, static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_));
    std::fprintf(stderr, "model: Edit1 %s, Edit2 %s, focus %s, decimal mark '%c'\nlast actions:\n",
                 qPrintable(Shown(a_)), qPrintable(Shown(m_)), qPrintable(NameOf(focus_)), mark_);
    for (const QString& line : log_) std::fprintf(stderr, "  %s\n", qPrintable(line));
  }

  void Check() {
    // The global Form1 must still point to this form after every action.
    QCOMPARE(Form1, &form_);
    QCOMPARE(edit1_->text(), a_);
    QCOMPARE(edit2_->text(), m_);
    QCOMPARE(QString::fromStdString(form_.Memo1->Text()), Crlf(memo_));
    // Catches both extra boxes and missing ones, because every box expected is counted in
    // boxesExpected_.
    QCOMPARE(boxes_.size(), boxesExpected_);
    QVERIFY(memo1_->isUndoRedoEnabled());
    // Compared by name, so a missing focus and a wrong focus both show up as readable text.
    QCOMPARE(NameOf(QApplication::focusWidget()), NameOf(focus_));
    QVERIFY(window_->isVisible());
    QVERIFY(window_->isEnabled());
    QVERIFY(window_->isActiveWindow());
    // No modal box, popup or mouse or keyboard grab may be left over from an action.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    // Any other top-level widget, such as a closed message box, may still exist but must be
    // hidden.
    for (QWidget* top : QApplication::topLevelWidgets())
      QVERIFY2(top == window_ || !top->isVisible(), qPrintable("left open: " + NameOf(top)));
    // The floating-point control word must stay the program's, and no flag in kErrorFlags may be
    // set in the status word.
    QCOMPARE(ControlWord(), kProgramControlWord);
    QCOMPARE(StatusWord() & kErrorFlags, 0);
    QCOMPARE(DecimalMark(), mark_);
    QCOMPARE(qgetenv("LC_ALL"), environmentLcAll_);
    QCOMPARE(qEnvironmentVariableIsSet("LC_ALL"), hadLcAll_);
  }

  // --- Primitive actions, each one step. -----------------------------------

  // Clicks through the window, as the mouse does.
  void ClickAt(QWidget* widget, QPoint local) {
    // Sent to the window's QWindow at the point mapped into window coordinates. Qt then picks the
    // widget under the point, as for a real mouse.
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window_, local));
  }

  QPoint RandomPointIn(const QWidget* widget) {
    const int w = widget->width(), h = widget->height();
    // Stays 2 pixels inside the edges. For a width of 80, x is 2 + Below(76), so 2 to 77. qMax
    // keeps Below's argument positive for tiny widgets.
    return {2 + Below(qMax(1, w - 4)), 2 + Below(qMax(1, h - 4))};
  }

  void ClickField(QLineEdit* field) {
    const QPoint at(2 + Below(qMax(1, field->width() - 4)), field->height() / 2);
    Step(QString("click %1 at (%2,%3)").arg(NameOf(field)).arg(at.x()).arg(at.y()), [&] {
      ClickAt(field, at);
      focus_ = field;
    });
  }

  // Keys go where the focus is.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    // Sent to the real focus widget rather than focus_, so a model that is wrong about the focus
    // shows up in Check. A null text lets QTest derive the text from the key.
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target != nullptr);
    if (text.isNull())
      QTest::keyClick(target, key, modifiers);
    else
      QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
  }

  void TypeChars(const QString& text) {
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget();
      QVERIFY(target != nullptr);
      // One time in four a digit or operator comes from the keypad, with the keypad modifier.
      if (QString("0123456789+-*/.").contains(c) && OneIn(4))  // from the keypad
        QTest::sendKeyEvent(QTest::Click, target, QTest::asciiToKey(static_cast<char>(c.unicode())), QString(c),
                            Qt::KeypadModifier);
      else if (c.unicode() < 0x80)
        QTest::keyClick(target, static_cast<char>(c.unicode()));
      else  // a letter of another keyboard layout: its key is its capital's code
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
  }

  // Where typed text lands in a field: over the selection, or at the caret.
  // Typing nothing changes nothing; pasting nothing still takes the selection away.
  static void InsertInto(QString& model, const QLineEdit* field, const QString& text, bool pasted = false) {
    // Must run before the keys are sent, because it reads the field's selection and caret. For
    // example, with "12345" and "23" selected, typing "9" gives "1945".
    if (text.isEmpty() && !pasted) return;
    if (field->hasSelectedText())
      model.replace(field->selectionStart(), field->selectedText().size(), text);
    else
      model.insert(field->cursorPosition(), text);
  }
  void InsertIntoMemo(const QString& text) {
    if (text.isEmpty()) return;
    // With no selection, start and end are both the caret, so one replace covers inserting and
    // overwriting. Memo positions count each line break as one character, as '\n' does in memo_.
    const QTextCursor cursor = memo1_->textCursor();
    memo_.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
  }

  void Type(const QString& text) {
    Step("type " + Shown(text), [&] {
      // Typing on a button changes no model text; only the fields and the memo take characters.
      if (IsField(focus_))
        InsertInto(ModelOf(focus_), static_cast<QLineEdit*>(focus_), text);
      else if (focus_ == memo1_)
        InsertIntoMemo(text);
      TypeChars(text);
    });
  }

  void Tab(bool forward) {
    Step(forward ? "Tab" : "Shift+Tab", [&] {
      // The model's focus moves first; Check then verifies that the key moved the real focus the
      // same way.
      focus_ = Neighbour(focus_, forward ? 1 : -1);
      if (forward)
        Key(Qt::Key_Tab);
      else
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
    });
  }

  // Whatever way Повтор is pressed, both fields are expected empty and the focus in Edit1. The
  // memo stays as it was.
  void Retry(const QString& what, const std::function<void()>& act) {
    Step(what, [&] {
      act();
      a_.clear();
      m_.clear();
      focus_ = edit1_;
    });
  }

  void ClickRetry() {
    const QPoint at = RandomPointIn(bitBtn1_);
    Retry(QString("click Повтор at (%1,%2)").arg(at.x()).arg(at.y()), [&] { ClickAt(bitBtn1_, at); });
  }

  // "OK" by `how`; the model says what the run must leave. A run too long for
  // this test is left out, the action with it.
  void Ok(const QString& what, const std::function<void()>& how) {
    // Predicted before any event is sent. A run that is too long is not done at all, takes no
    // step, and is only noted in the log.
    const RunOutcome outcome = Predict(a_, m_);
    if (outcome.tooLong) {
      ++skipped_;
      Note(QString("(left out: %1 with a %2, m %3 would write too many rows)").arg(what, Shown(a_), Shown(m_)));
      return;
    }
    // Now and then the real box, closed in one of the user's ways, with a click
    // on "Повтор" and an Enter at the window meanwhile, which must reach nothing.
    const bool realBox = outcome.box.has_value() && OneIn(8);
    const int closing = Below(4);
    const bool poke = OneIn(2);
    struct Seen {
      bool shown = false;
      Box box;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QMessageBox::StandardButtons buttons;
      Qt::TextFormat format = Qt::AutoText;
      bool stuck = false;
    } seen;
    QTimer watcher;
    // Polls every millisecond while how() runs, until a visible modal QMessageBox turns up.
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      // Stopped at once, so one box is handled once.
      watcher.stop();
      // Its text, title, icon, buttons and format are copied before the box is closed.
      seen = {true, {box->text(), box->windowTitle()}, box->icon(), box->standardButtons(), box->textFormat(), false};
      // The click on Повтор's centre and the Return at the window happen while the box is up.
      // Check afterwards shows whether either one reached the fields.
      if (poke) {
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, bitBtn1_->geometry().center());
        QTest::keyClick(window_->windowHandle(), Qt::Key_Return);
      }
      // A box that stays would hang the test: it is closed anyway, and fails it.
      QTimer::singleShot(1000, box, [box, &seen] {
        if (!box->isVisible()) return;
        seen.stuck = true;
        box->done(0);
      });
      switch (closing) {
        case 0:
          box->button(QMessageBox::Ok)->click();
          break;
        case 1:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
        case 2:
          QTest::keyClick(box, Qt::Key_Return);
          break;
        default:
          box->close();
          break;
      }
    });
    const QString note = realBox ? QString(" (real box, closed by %1%2)")
                                       .arg(QStringList{"its OK", "Escape", "Enter", "the window's close"}[closing],
                                            poke ? ", poked" : "")
                                 : QString();
    Step(what + note, [&] {
      if (realBox) {
        // With the seam cleared, the watcher expects a real QMessageBox.
        Application->ErrorBox = nullptr;
        watcher.start();
      }
      how();
      // Also stops the watcher when no box came.
      watcher.stop();
      if (realBox) {
        // Puts back the recording seam, so later runs record their boxes again.
        Application->ErrorBox = seam_;
        ++realBoxes_;
        QVERIFY2(seen.shown, "no error box came up");
        QVERIFY2(!seen.stuck, "the error box did not close");
        // The real box is added by hand, so the checks below treat both ways a box is shown alike.
        boxes_.push_back(seen.box);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.format, Qt::PlainText);
        // The window that was active gets its activation back, at once on a
        // quick machine; the bound is for a busy one.
        QTRY_VERIFY_WITH_TIMEOUT(window_->isActiveWindow(), 60000);
      }
      ++runs_;
      rows_ += outcome.rows;
      // Replaced only if the run cleared. The caret must then be at the end of the text.
      if (outcome.memo) {
        memo_ = *outcome.memo;
        // The caret stands on the empty line after the last row.
        QVERIFY(memo1_->textCursor().atEnd());
      }
      if (!outcome.box) return;
      ++boxesExpected_;
      QCOMPARE(boxes_.size(), boxesExpected_);
      QCOMPARE(boxes_.back().text, *outcome.box);
      QCOMPARE(boxes_.back().caption, Application->Title());
      // a_ and m_ are still the texts the run used. Any box besides these three must begin with "m
      // = ".
      const QStringList known = {"'" + a_ + "' is not a valid floating point value.",
                                 "'" + m_ + "' is not a valid integer value.", "Floating point overflow."};
      QVERIFY2(known.contains(*outcome.box) || outcome.box->startsWith("m = "), qPrintable(*outcome.box));
    });
  }

  void ClickOk() {
    const QPoint at = RandomPointIn(button1_);
    Ok(QString("click OK at (%1,%2)").arg(at.x()).arg(at.y()), [&] {
      ClickAt(button1_, at);
      // A click gives the push button the focus, and Check verifies that.
      focus_ = button1_;
    });
  }

  // Two clicks, two runs on the same texts: the same rows, and a box each.
  void DoubleClickOk() {
    // Both runs use the same texts. The second one clears the first, so the memo equals one run's
    // output.
    const RunOutcome outcome = Predict(a_, m_);
    if (outcome.tooLong) {
      ++skipped_;
      Note(QString("(left out: double-click OK with a %1, m %2 would write too many rows)").arg(Shown(a_), Shown(m_)));
      return;
    }
    const QPoint at = RandomPointIn(button1_);
    Step(QString("double-click OK at (%1,%2)").arg(at.x()).arg(at.y()), [&] {
      QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, button1_->mapTo(window_, at));
      focus_ = button1_;
      runs_ += 2;
      rows_ += 2 * outcome.rows;
      if (outcome.memo) memo_ = *outcome.memo;
      if (!outcome.box) return;
      boxesExpected_ += 2;
      QCOMPARE(boxes_.size(), boxesExpected_);
      // The QCOMPARE above has already returned if fewer boxes came, so size() - 2 cannot wrap
      // here.
      for (size_t i = boxes_.size() - 2; i < boxes_.size(); ++i) {
        QCOMPARE(boxes_[i].text, *outcome.box);
        QCOMPARE(boxes_[i].caption, Application->Title());
      }
    });
  }

  // The mouse goes down on a button and comes up off it: no click, but the
  // button has the focus.
  void SlideOff(QWidget* button) {
    const QPoint down = button->mapTo(window_, RandomPointIn(button));
    // The release point lies 3 to 22 pixels below the button's bottom, so it is off the button.
    const QPoint up = down + QPoint(0, button->height() + 3 + Below(20));
    Step(QString("press %1 at (%2,%3), release off it at (%4,%5)")
             .arg(NameOf(button))
             .arg(down.x())
             .arg(down.y())
             .arg(up.x())
             .arg(up.y()),
         [&] {
           QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, down);
           QTest::mouseMove(window_->windowHandle(), up);
           QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, up);
           focus_ = button;
         });
  }

  // Enter, keypad Enter or Space where the focus is. The keypad's Enter comes
  // with the keypad modifier, as the X server gives it, and is an Enter all the same.
  void Press(int which) {
    const QString names[] = {"Enter", "keypad Enter", "Space"};
    const auto press = [this, which] {
      if (which == 0)
        Key(Qt::Key_Return);
      else if (which == 1)
        Key(Qt::Key_Enter, Qt::KeypadModifier, "\r");
      else
        Key(Qt::Key_Space);
    };
    const QString what = names[which];
    // Only a key on OK makes a run, and only a key on Повтор clears the fields. Other widgets take
    // the keys as plain input.
    if (focus_ == button1_) {
      Ok(what + " on OK", press);
    } else if (focus_ == bitBtn1_) {
      Retry(what + " on Повтор", press);
    } else {
      Step(what, [&] {
        // Space inserts a space in a field or in the memo. Enter in Edit1 moves the focus to
        // Edit2, and Enter in the memo inserts a line break. Enter in Edit2 changes nothing.
        if (which == 2) {
          if (IsField(focus_))
            InsertInto(ModelOf(focus_), static_cast<QLineEdit*>(focus_), " ");
          else
            InsertIntoMemo(" ");
        } else if (focus_ == edit1_) {
          focus_ = edit2_;
        } else if (focus_ == memo1_) {
          InsertIntoMemo("\n");
        }
        press();
      });
    }
  }

  // --- Ways to a control. ---------------------------------------------------

  void TabTo(QWidget* target) {
    // The number of Tab steps forward, modulo 5. For example, from Edit1 (0) to Memo1 (3) it is 3,
    // so it usually goes back two steps with Shift+Tab and goes forward one time in five.
    const int forward = (ChainIndex(target) - ChainIndex(focus_) + 5) % 5;
    const bool ahead = forward <= 2 ? !OneIn(5) : OneIn(5);
    // Five presses in one direction reach any member of the chain, since at most four are needed.
    for (int i = 0; i < 5 && focus_ != target && !Failed(); ++i) Tab(ahead);
  }

  void FocusField(QLineEdit* field) {
    // Already in the field: half the time nothing is done. Otherwise a click, or Tab presses that
    // do nothing if the focus is already there.
    if (focus_ == field && OneIn(2)) return;
    if (OneIn(2))
      ClickField(field);
    else
      TabTo(field);
  }

  // --- What the user does. --------------------------------------------------

  void TypeIntoField() {
    // Edit2 one time in three, Edit1 otherwise.
    QLineEdit* field = Field(OneIn(3) ? 1 : 0);
    FocusField(field);
    if (Failed()) return;
    Type(field == edit1_ ? typist_.ForA() : typist_.ForM());
  }

  void ReplaceField() {
    QLineEdit* field = Field(OneIn(2) ? 1 : 0);
    FocusField(field);
    if (Failed()) return;
    // Ctrl+A only selects, so the model does not change. The next Type replaces the selection
    // through InsertInto.
    Step("Ctrl+A", [&] { Key(Qt::Key_A, Qt::ControlModifier); });
    if (Failed()) return;
    if (OneIn(3)) {
      Step("Delete", [&] {
        ModelOf(focus_).clear();
        Key(Qt::Key_Delete);
      });
      if (Failed()) return;
    }
    Type(field == edit1_ ? typist_.ForA() : typist_.ForM());
  }

  void EditField() {
    QLineEdit* field = Field(OneIn(2) ? 1 : 0);
    FocusField(field);
    if (Failed()) return;
    QString& model = ModelOf(field);
    switch (Below(11)) {
      case 0:
      case 1:
        for (int n = 1 + Below(3); n > 0 && !Failed(); --n)
          Step("Backspace", [&] {
            // Removes the selection, or else the character before the caret. At position 0 nothing
            // changes.
            if (field->hasSelectedText())
              model.remove(field->selectionStart(), field->selectedText().size());
            else if (field->cursorPosition() > 0)
              model.remove(field->cursorPosition() - 1, 1);
            Key(Qt::Key_Backspace);
          });
        break;
      case 2:
        for (int n = 1 + Below(3); n > 0 && !Failed(); --n)
          Step("Delete", [&] {
            // Removes the selection, or else the character after the caret. At the end nothing
            // changes.
            if (field->hasSelectedText())
              model.remove(field->selectionStart(), field->selectedText().size());
            else if (field->cursorPosition() < model.size())
              model.remove(field->cursorPosition(), 1);
            Key(Qt::Key_Delete);
          });
        break;
      case 3:
        Step("Ctrl+A", [&] { Key(Qt::Key_A, Qt::ControlModifier); });
        if (Failed()) return;
        Step("Delete", [&] {
          model.clear();
          Key(Qt::Key_Delete);
        });
        break;
      case 4:
        // Caret and selection moves leave the text as it is; they set where later edits land.
        Step("Home", [&] { Key(Qt::Key_Home); });
        break;
      case 5:
        Step("End", [&] { Key(Qt::Key_End); });
        break;
      case 6:
        for (int n = 1 + Below(4); n > 0 && !Failed(); --n) Step("Left", [&] { Key(Qt::Key_Left); });
        break;
      case 7:
        for (int n = 1 + Below(4); n > 0 && !Failed(); --n) Step("Right", [&] { Key(Qt::Key_Right); });
        break;
      case 8:
        Step("Shift+Home", [&] { Key(Qt::Key_Home, Qt::ShiftModifier); });
        break;
      case 9:
        for (int n = 1 + Below(3); n > 0 && !Failed(); --n)
          Step("Shift+Left", [&] { Key(Qt::Key_Left, Qt::ShiftModifier); });
        break;
      default: {
        const QString pasted = field == edit1_ ? typist_.ForA() : typist_.ForM();
        Step("paste " + Shown(pasted), [&] {
          // The clipboard is set before the model is updated. pasted=true lets an empty paste
          // still remove the selection.
          QApplication::clipboard()->setText(pasted);
          InsertInto(model, field, pasted, true);
          Key(Qt::Key_V, Qt::ControlModifier);
        });
        break;
      }
    }
  }

  void EnterInEdit1() {
    FocusField(edit1_);
    if (Failed()) return;
    // Makes sure by a click that the focus is in Edit1 before the key.
    if (focus_ != edit1_) ClickField(edit1_);
    if (Failed()) return;
    // Keypad Enter one time in four, Enter otherwise.
    Press(OneIn(4) ? 1 : 0);
  }

  void EnterInEdit2() {
    FocusField(edit2_);
    if (Failed()) return;
    if (focus_ != edit2_) ClickField(edit2_);
    if (Failed()) return;
    Press(OneIn(4) ? 1 : 0);
  }

  void KeyOnButton(QWidget* button) {
    TabTo(button);
    if (Failed()) return;
    // Enter, keypad Enter or Space, chosen evenly. Press makes it a run on OK or a clear on
    // Повтор.
    Press(Below(3));
  }

  void Escape() {
    // The model does not change: Escape must neither close the window nor change its texts.
    Step("Escape", [&] { Key(Qt::Key_Escape); });
  }

  // Labels, the picture and the bare window take no focus and do nothing.
  void ClickNothing() {
    QWidget* targets[] = {label1_, label2_, label3_, image1_, panel1_};
    QWidget* target = targets[Below(5)];
    const QPoint at = RandomPointIn(target);
    // No model change, and the focus must stay where it was.
    Step(QString("click %1 at (%2,%3)").arg(NameOf(target)).arg(at.x()).arg(at.y()), [&] { ClickAt(target, at); });
  }

  void TypeIntoMemo() {
    TabTo(memo1_);
    if (Failed()) return;
    // One time in three Enter, keypad Enter or Space, which Press turns into a line break or a
    // space; otherwise printable ASCII.
    if (OneIn(3))
      Press(Below(3));
    else
      Type(typist_.Ascii());
  }

  void ChangeSettings() {
    const bool russian = OneIn(2);
    const char* locale = russian ? "ru_RU.UTF-8" : "en_US.UTF-8";
    Step(QString("regional settings change to ") + locale, [&] {
      // The expected mark is ',' only when ru_RU.UTF-8 is installed.
      mark_ = russian ? russianMark_ : '.';
      ++settingChanges_;
      qputenv("LC_ALL", locale);
      QEvent change(QEvent::LocaleChange);
      // Sent synchronously, so the handler reads LC_ALL while it is still set. The variable is
      // then put back, and Check verifies that.
      QCoreApplication::sendEvent(Application, &change);
      if (hadLcAll_)
        qputenv("LC_ALL", environmentLcAll_);
      else
        qunsetenv("LC_ALL");
    });
  }

  // The usual way: empty the fields, type a, Enter, type m, OK.
  void FreshTry() {
    // Повтор leaves the focus in Edit1, so a goes there. Enter then moves the focus to Edit2 for
    // m.
    ClickRetry();
    if (Failed()) return;
    Type(typist_.ForA());
    if (Failed()) return;
    Press(0);
    if (Failed()) return;
    // m is a small number three times in four.
    Type(OneIn(4) ? typist_.ForM() : typist_.SmallM());
    if (Failed()) return;
    if (OneIn(2)) {
      ClickOk();
    } else {
      // From Edit2, Tab reaches OK, and Press then makes the run.
      Tab(true);
      if (Failed()) return;
      Press(Below(3));
    }
  }

  void Act() {
    // Weights out of 100: 24 typing, 12 replacing, 10 editing, 5 and 2 Enter in the fields, 4 and
    // 2 Tab, 11 click OK, 4 key on OK, 3 and 1 Повтор, 2 Escape, 1 each for the rare actions, and
    // 15 a fresh try.
    const int dice = Below(100);
    if (dice < 24)
      TypeIntoField();
    else if (dice < 36)
      ReplaceField();
    else if (dice < 46)
      EditField();
    else if (dice < 51)
      EnterInEdit1();
    else if (dice < 53)
      EnterInEdit2();
    else if (dice < 57)
      Tab(true);
    else if (dice < 59)
      Tab(false);
    else if (dice < 70)
      ClickOk();
    else if (dice < 74)
      KeyOnButton(button1_);
    else if (dice < 77)
      ClickRetry();
    else if (dice < 78)
      KeyOnButton(bitBtn1_);
    else if (dice < 80)
      Escape();
    else if (dice < 81)
      ClickNothing();
    else if (dice < 82)
      TypeIntoMemo();
    else if (dice < 83)
      ChangeSettings();
    else if (dice < 84)
      DoubleClickOk();
    else if (dice < 85)
      SlideOff(OneIn(2) ? static_cast<QWidget*>(button1_) : bitBtn1_);
    else
      FreshTry();
  }

  TForm1& form_;
  // The Qt widgets that the user's keys and clicks reach.
  QWidget* window_;
  QLineEdit* edit1_;
  QLineEdit* edit2_;
  QPushButton* button1_;
  QPlainTextEdit* memo1_;
  QPushButton* bitBtn1_;
  // Labels, picture and panel, used only as targets that must do nothing.
  QWidget* label1_;
  QWidget* label2_;
  QWidget* label3_;
  QWidget* image1_;
  QWidget* panel1_;
  uint64_t seed_;
  // Declared before typist_, so it is built before typist_ binds its reference to it.
  std::mt19937_64 random_;
  Typist typist_;
  // Owned by RandomActions and filled through its seam.
  std::vector<Box>& boxes_;
  // Taken when the object is built: the recording lambda installed by RandomActions, which Ok puts
  // back after a real box.
  std::function<void(const QString&, const QString&)> seam_ = Application->ErrorBox;

  // The model.
  QString a_, m_, memo_;
  // The widget expected to have the focus; always one member of TabChain.
  QWidget* focus_ = nullptr;
  char mark_ = '.';
  char russianMark_ = '.';
  // Boxes the model expects so far. Check compares it with boxes_.size() after every step.
  size_t boxesExpected_ = 0;
  QByteArray environmentLcAll_;
  bool hadLcAll_ = false;

  // done_ counts steps; the others feed the summary that Run prints.
  int done_ = 0, runs_ = 0, rows_ = 0, realBoxes_ = 0, skipped_ = 0, settingChanges_ = 0;
  std::deque<QString> log_;
};

}  // namespace

class RandomUserTest : public QObject {
  Q_OBJECT

 private slots:
  void RandomActions() {
    const uint64_t seed = FromEnvironment("POISSON_TEST_SEED", kDefaultSeed);
    const int actions = static_cast<int>(FromEnvironment("POISSON_TEST_ACTIONS", kDefaultActions));
    qInfo("seed %llu, %d actions", static_cast<unsigned long long>(seed), actions);

    std::vector<Box> boxes;
    // Boxes are recorded rather than shown, except when Ok clears this seam for a real box.
    Application->ErrorBox = [&](const QString& text, const QString& caption) { boxes.push_back({text, caption}); };
    Application->OnSettingChange = RefreshDecimalMark;
    // A known start mark, which the RandomUser constructor takes as its model.
    SetDecimalMark('.');
    {
      // The form lives in its own scope, so it is destroyed before the check that Form1 became
      // null.
      auto form = std::unique_ptr<TForm1>(new TForm1);
      form->Show();
      // Check requires the window to be active from the first step.
      QVERIFY(QTest::qWaitForWindowActive(form->QtWidget()));
      RandomUser(*form, seed, boxes).Run(actions);
    }
    // The hooks and the mark are put back, so nothing that runs later sees this test's seam.
    Application->ErrorBox = nullptr;
    Application->OnSettingChange = nullptr;
    SetDecimalMark('.');
    QCOMPARE(Form1, nullptr);
  }
};

int main(int argc, char** argv) {
  // Set up before the application, so the control word that Check expects is in force from the
  // start.
  SetUpFloatingPoint();
  TApplication application(argc, argv);
  RandomUserTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "random_user_test.moc"
