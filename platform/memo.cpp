// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/memo.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <utility>

#include "plain_text.h"

namespace {

// Appended lines are held in groups: 64 lines joined by the line separator
// U+2028 make one paragraph (one block of the document). A block per line
// costs most of the time a long run spends in the memo; much larger groups
// are slower again, since the last block is laid out anew at every repaint.
constexpr int kLinesPerGroup = 64;

void AppendUtf8(QString& text, std::string_view bytes) {
  // A row of the table is ASCII, and Latin-1 is the quick way in for ASCII.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    text += QLatin1String(bytes.data(), static_cast<qsizetype>(bytes.size()));
  else
    text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class MemoWidget final : public QPlainTextEdit {
 public:
  explicit MemoWidget(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChanged, this, [this] { lastCopy_.clear(); });
  }

 protected:
  // Plain text only, in UTF-8 as the clipboard hands it on: Qt's own copy
  // would also build HTML of the whole selection. On X11 selecting sets the
  // primary selection and Ctrl+C the clipboard: while the text and the
  // selection stay as they were, both share one copy.
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart(), end = selection.selectionEnd();
    auto* data = new QMimeData;
    if (lastCopy_ != nullptr && copiedStart_ == start && copiedEnd_ == end) {
      data->setData(QStringLiteral("text/plain"), lastCopy_->data(QStringLiteral("text/plain")));
      lastCopy_ = data;
      return data;
    }
    data->setData(QStringLiteral("text/plain"), PlainText(*document(), start, end));
    lastCopy_ = data;
    copiedStart_ = start;
    copiedEnd_ = end;
    return data;
  }

  // The output area's context menu, made here and nowhere else: Qt's own
  // entries (undo to select all) in the user's language, then the program's
  // own commands (TMemo::AddCommand), which the widget holds for their
  // shortcuts.
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!actions().isEmpty()) {
      menu->addSeparator();
      menu->addActions(actions());
    }
    menu->popup(event->globalPos());
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    doubleClick_.start();
    doubleClickAt_ = event->position().toPoint();
  }

  // A third click selects the line under the mouse with its line break, and
  // dragging on extends the selection line by line, as when every line is a
  // paragraph of its own; Qt would take whole groups.
  void mousePressEvent(QMouseEvent* event) override {
    const bool third = event->button() == Qt::LeftButton && doubleClick_.isValid() &&
                       doubleClick_.elapsed() < QApplication::doubleClickInterval() &&
                       (event->position().toPoint() - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
    QPlainTextEdit::mousePressEvent(event);
    selectingLines_ = third;
    if (third) {
      clickedLine_ = LineAt(event->position().toPoint());
      SelectLines(clickedLine_, clickedLine_);
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (!selectingLines_ || !(event->buttons() & Qt::LeftButton)) {
      QPlainTextEdit::mouseMoveEvent(event);
      return;
    }
    const Line line = LineAt(event->position().toPoint());
    if (line.start >= clickedLine_.start)
      SelectLines(clickedLine_, line);
    else
      SelectLines(line, clickedLine_);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) selectingLines_ = false;
  }

 private:
  // A line of the text: where it starts, and where its line break ends.
  struct Line {
    int start, end;
  };

  Line LineAt(QPoint point) const {
    const QTextCursor at = cursorForPosition(point);
    const QTextBlock block = at.block();
    const QString text = block.text();
    auto start = static_cast<qsizetype>(at.positionInBlock()), end = start;
    while (start > 0 && text.at(start - 1) != QChar::LineSeparator) --start;
    while (end < text.size() && text.at(end) != QChar::LineSeparator) ++end;
    // The line break, unless the text ends here.
    if (end < text.size() || block.next().isValid()) ++end;
    return {block.position() + static_cast<int>(start), block.position() + static_cast<int>(end)};
  }

  // Selects from the start of `first` to the end of `last`, the caret where
  // the mouse is.
  void SelectLines(Line first, Line last) {
    const bool downwards = first.start == clickedLine_.start;
    QTextCursor lines(document());
    lines.setPosition(downwards ? first.start : last.end);
    lines.setPosition(downwards ? last.end : first.start, QTextCursor::KeepAnchor);
    setTextCursor(lines);
  }

  // The last copy while the clipboard or the selection still holds it.
  mutable QPointer<QMimeData> lastCopy_;
  mutable int copiedStart_ = 0, copiedEnd_ = 0;
  QElapsedTimer doubleClick_;
  QPoint doubleClickAt_;
  bool selectingLines_ = false;
  Line clickedLine_{0, 0};
};

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

TMemo::TMemo(QWidget* parent) : TWidgetControl(new MemoWidget(parent)) {
  QPlainTextEdit* memo = QtWidget();
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);
  memo->setFocusPolicy(Qt::StrongFocus);
}

std::string TMemo::Text() const {
  return QtWidget()->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
}

void TMemo::SetText(std::string_view text) { QtWidget()->setPlainText(Utf8(text)); }

void TMemo::Clear() { QtWidget()->clear(); }

void TMemo::AppendLine(std::string_view line) {
  if (heldLines_ > 0) held_ += heldLines_ % kLinesPerGroup == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
  AppendUtf8(held_, line);
  ++heldLines_;
  if (!updating_) EndUpdate();
}

QAction* TMemo::AddCommand(std::string_view caption, const QKeySequence& shortcut, TNotifyEvent onClick) {
  QPlainTextEdit* memo = QtWidget();
  auto* action = new QAction(Utf8(caption), memo);
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(action, &QAction::triggered, memo, [this, onClick = std::move(onClick)] {
    CallHandler([&] { onClick(this); });
  });
  memo->addAction(action);
  return action;
}

void TMemo::BeginUpdate() { updating_ = true; }

void TMemo::EndUpdate() {
  updating_ = false;
  if (heldLines_ == 0) return;
  held_ += QLatin1Char('\n');
  QPlainTextEdit* memo = QtWidget();
  // Undo would keep a second copy of every line.
  const bool undo = memo->isUndoRedoEnabled();
  memo->setUndoRedoEnabled(false);
  QTextCursor cursor(memo->document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  cursor.insertText(held_);
  cursor.endEditBlock();
  memo->setTextCursor(cursor);
  memo->setUndoRedoEnabled(undo);
  // The next batch fills the same storage.
  held_.resize(0);
  heldLines_ = 0;
}
