#include "platform/memo.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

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
  cursor.insertText(lines);
  setTextCursor(cursor);
}

QMimeData* TMemo::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(textCursor().selection().toPlainText());
  return data;
}
