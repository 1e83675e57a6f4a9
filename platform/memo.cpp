#include "platform/memo.h"

#include <QMimeData>
#include <QTextCursor>

namespace {

class MemoWidget final : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  // Plain text only: Qt's own copy would also build HTML of the whole selection.
  QMimeData* createMimeDataFromSelection() const override {
    // The selected text straight from the document: a document fragment of the
    // selection would first copy every block of it.
    // Its line breaks are marked as the document marks them; plain text has '\n'.
    QString text = textCursor().selectedText();
    for (QChar& c : text) {
      switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
          c = QLatin1Char('\n');
          break;
        case QChar::Nbsp:
          c = QLatin1Char(' ');
          break;
        default:
          break;
      }
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
  }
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
  held_ += Utf8(line);
  held_ += QLatin1Char('\n');
  if (!updating_) EndUpdate();
}

void TMemo::BeginUpdate() { updating_ = true; }

void TMemo::EndUpdate() {
  updating_ = false;
  if (held_.isEmpty()) return;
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
  held_.clear();
}
