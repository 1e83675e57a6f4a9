// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The memo on its own: lines appended in one update read, copy and select as
// lines, whatever groups the memo keeps them in, and typing among them
// behaves as in any text.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <memory>
#include <string>

#include "platform/memo.h"

namespace {

QString Row(int k) { return QString("m=%1 :  3.67879441171442E-001").arg(k, 4); }

// A memo with `count` rows appended in one update, tall enough to show 200.
std::unique_ptr<TMemo> MemoWithRows(int count) {
  auto memo = std::make_unique<TMemo>(nullptr);
  memo->QtWidget()->resize(320, 200 * memo->QtWidget()->fontMetrics().lineSpacing());
  memo->BeginUpdate();
  for (int k = 1; k <= count; ++k) memo->AppendLine(Row(k).toStdString());
  memo->EndUpdate();
  return memo;
}

QString Lines(int from, int to, const QString& lineBreak) {
  QString text;
  for (int k = from; k <= to; ++k) text += Row(k) + lineBreak;
  return text;
}

}  // namespace

class MemoTest : public QObject {
  Q_OBJECT

 private slots:
  void AppendedLinesReadAndCopyAsLines_data() {
    QTest::addColumn<int>("count");
    for (int count : {1, 63, 64, 65, 129, 65537}) QTest::newRow(qPrintable(QString::number(count))) << count;
  }
  void AppendedLinesReadAndCopyAsLines() {
    QFETCH(int, count);
    const auto memo = MemoWithRows(count);
    QCOMPARE(QString::fromStdString(memo->Text()), Lines(1, count, "\r\n"));
    // The caret waits at the start of the empty line after the last row.
    const QTextCursor caret = memo->QtWidget()->textCursor();
    QVERIFY(caret.atEnd());
    QCOMPARE(caret.positionInBlock(), 0);
    memo->QtWidget()->selectAll();
    memo->QtWidget()->copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QCOMPARE(copied->formats(), QStringList{"text/plain"});
    QCOMPARE(copied->data("text/plain"), Lines(1, count, "\n").toUtf8());
  }

  // Selecting sets X11's primary selection and Ctrl+C the clipboard: the two
  // share one copy of the bytes until the text or the selection changes.
  void CopiesOfTheSameSelectionShareTheirBytes() {
    const auto memo = MemoWithRows(1000);
    QPlainTextEdit* edit = memo->QtWidget();
    edit->selectAll();
    edit->copy();
    const QByteArray first = QApplication::clipboard()->mimeData()->data("text/plain");
    edit->copy();
    QCOMPARE(QApplication::clipboard()->mimeData()->data("text/plain").constData(), first.constData());
    // Another table of the same length: the same selection, new text.
    memo->Clear();
    memo->BeginUpdate();
    for (int k = 2; k <= 1001; ++k) memo->AppendLine(Row(k).toStdString());
    memo->EndUpdate();
    edit->selectAll();
    edit->copy();
    QCOMPARE(QApplication::clipboard()->mimeData()->data("text/plain"), Lines(2, 1001, "\n").toUtf8());
  }

  // Ctrl+C after the selection changed copies the new selection, also when
  // one of its ends stayed where it was, or when it has the old length.
  void CopyAfterTheSelectionMovedGivesTheNewSelection_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("copied");
    QTest::newRow("end one line further") << int(Qt::Key_Down) << Lines(2, 4, "\n");
    QTest::newRow("end one character back") << int(Qt::Key_Left) << Lines(2, 3, "\n").chopped(1);
    QTest::newRow("end one character on") << int(Qt::Key_Right) << Lines(2, 3, "\n") + Row(4).left(1);
  }
  void CopyAfterTheSelectionMovedGivesTheNewSelection() {
    QFETCH(int, key);
    QFETCH(QString, copied);
    const auto memo = MemoWithRows(100);
    QPlainTextEdit* edit = memo->QtWidget();
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    QTextCursor caret(edit->document());
    caret.setPosition(static_cast<int>(edit->toPlainText().indexOf(Row(2))));
    edit->setTextCursor(caret);
    QTest::keyClick(edit, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), Lines(2, 3, "\n"));
    QTest::keyClick(edit, Qt::Key(key), Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    // The same length one row further down: both ends moved.
    QTextCursor next(edit->document());
    next.setPosition(static_cast<int>(edit->toPlainText().indexOf(Row(3))));
    next.setPosition(static_cast<int>(edit->toPlainText().indexOf(Row(5))), QTextCursor::KeepAnchor);
    edit->setTextCursor(next);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), Lines(3, 4, "\n"));
  }

  // Lines that are not ASCII, among rows, and a part of a line selected.
  void CopyOfOtherScriptsAndOfPartsOfLines() {
    TMemo memo(nullptr);
    memo.BeginUpdate();
    for (const char* line : {"Окно выдачи результата", "row\xC2\xA0with no-break space", "m=   1 :  1"})
      memo.AppendLine(line);
    memo.EndUpdate();
    QTextCursor part(memo.QtWidget()->document());
    part.setPosition(5);
    part.setPosition(30, QTextCursor::KeepAnchor);
    memo.QtWidget()->setTextCursor(part);
    memo.QtWidget()->copy();
    QCOMPARE(QString::fromUtf8(QApplication::clipboard()->mimeData()->data("text/plain")),
             QString("выдачи результата\nrow wit"));
    memo.QtWidget()->selectAll();
    memo.QtWidget()->copy();
    QCOMPARE(QApplication::clipboard()->text(), QString("Окно выдачи результата\nrow with no-break space\nm=   1 :  1\n"));
  }

  // A third click selects the row under the mouse with its line break, in
  // the middle of a group as at its end.
  void ThirdClickSelectsOneRow_data() {
    QTest::addColumn<int>("k");
    QTest::newRow("first row") << 1;
    QTest::newRow("inside a group") << 70;
    QTest::newRow("last of a group") << 128;
    QTest::newRow("last row") << 150;
  }
  void ThirdClickSelectsOneRow() {
    QFETCH(int, k);
    const auto memo = MemoWithRows(150);
    QPlainTextEdit* edit = memo->QtWidget();
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    QTextCursor at(edit->document());
    at.setPosition(static_cast<int>(edit->toPlainText().indexOf(Row(k))) + 3);
    const QPoint point = edit->cursorRect(at).center();
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, point);
    edit->copy();
    QCOMPARE(QApplication::clipboard()->text(), Row(k) + "\n");
  }

  // Dragging on after a third click extends the selection row by row, up or
  // down, across groups.
  void DragAfterAThirdClickSelectsWholeRows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("down inside a group") << 70 << 72;
    QTest::newRow("down into the next group") << 127 << 130;
    QTest::newRow("up into the group before") << 66 << 62;
  }
  void DragAfterAThirdClickSelectsWholeRows() {
    QFETCH(int, from);
    QFETCH(int, to);
    const auto memo = MemoWithRows(150);
    QPlainTextEdit* edit = memo->QtWidget();
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    const auto pointAt = [edit](int k) {
      QTextCursor at(edit->document());
      at.setPosition(static_cast<int>(edit->toPlainText().indexOf(Row(k))) + 3);
      return edit->cursorRect(at).center();
    };
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, pointAt(from));
    QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, pointAt(from));
    // QTest moves the mouse without its button; a drag holds it.
    QMouseEvent drag(QEvent::MouseMove, pointAt(to), edit->viewport()->mapToGlobal(pointAt(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &drag);
    QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, pointAt(to));
    edit->copy();
    QCOMPARE(QApplication::clipboard()->text(), Lines(std::min(from, to), std::max(from, to), "\n"));
  }

  // Enter typed in the middle of the rows starts a line there, and nothing else.
  void EnterAmongTheRowsStartsALine() {
    const auto memo = MemoWithRows(100);
    QPlainTextEdit* edit = memo->QtWidget();
    QTextCursor caret(edit->document());
    caret.setPosition(static_cast<int>(edit->toPlainText().indexOf(Row(11))));
    edit->setTextCursor(caret);
    QTest::keyClicks(edit, "typed");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QString::fromStdString(memo->Text()), Lines(1, 10, "\r\n") + "typed\r\n" + Lines(11, 100, "\r\n"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(memo->Text()), Lines(1, 100, "\r\n"));
  }
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  MemoTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "memo_test.moc"
