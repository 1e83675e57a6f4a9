#include "platform/memo.h"

#include <QMimeData>
#include <QTextCursor>

TMemo::TMemo(QWidget* parent) : TControl<QPlainTextEdit>(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setFocusPolicy(Qt::StrongFocus);
}

std::string TMemo::Text() const {
  return toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
}

void TMemo::Clear() { clear(); }

void TMemo::AppendLine(std::string_view line) {
  AppendLines(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())) + QLatin1Char('\n'));
}

void TMemo::AppendLines(const QString& lines) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // One edit block lays the new lines out once, not once a line.
  cursor.beginEditBlock();
  cursor.insertText(lines);
  cursor.endEditBlock();
  setTextCursor(cursor);
}

QMimeData* TMemo::createMimeDataFromSelection() const {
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
