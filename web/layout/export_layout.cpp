// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// export_layout OUTPUT.json: the window as the desktop program lays it out,
// for the browser page to build the same controls from. Run it on a screen of
// 96 pixels per inch whose windows have no frame, as the page has none: the
// browser's own frame stands for the window's.
#include <QAbstractButton>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdio>
#include <string_view>

#include "app/main_window.h"
#include "app/main_window_design.h"
#include "app/memo_output.h"
#include "platform/application.h"

namespace {

// The size is passed along, so the view needs no terminating zero.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel: return "label";
    case ControlKind::kEdit: return "edit";
    case ControlKind::kButton: return "button";
    case ControlKind::kBitBtn: return "bitbtn";
    case ControlKind::kMemo: return "memo";
    case ControlKind::kPanel: return "panel";
    case ControlKind::kImage: return "image";
  }
  // A value outside the enum gives an empty kind.
  return {};
}

// ":/retry.xpm" -> "retry": the page shows the same picture converted.
QString PictureName(std::string_view resource) {
  QString name = Utf8(resource);
  if (name.startsWith(":/")) name.remove(0, 2);
  // section keeps what stands before the first '.', so ":/a.b.xpm" gives "a".
  return name.section('.', 0, 0);
}

// The first class that matches gives the text, checked in this order; any other widget gets an
// empty text.
QString TextOf(const QWidget& widget) {
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(&widget)) return memo->toPlainText();
  return {};
}

QJsonObject FontOf(const QWidget& widget) {
  const QFont font = widget.font();
  // Qt reports pixelSize as -1 for a font set in points. lineSpacing is measured from the font's
  // metrics.
  return {{"pixelSize", font.pixelSize()}, {"bold", font.bold()}, {"lineSpacing", QFontMetrics(font).lineSpacing()}};
}

// Name, kind, parent, tab order, event and picture come from the design. Position, size, font,
// text and accessible name come from the live widget, with x and y relative to its parent.
QJsonObject ControlOf(const ControlDesign& design, const QWidget& widget) {
  QJsonObject control{
      {"name", Utf8(design.name)},
      {"kind", KindName(design.kind)},
      {"parent", Utf8(design.parent)},
      {"left", widget.x()},
      {"top", widget.y()},
      {"width", widget.width()},
      {"height", widget.height()},
      {"font", FontOf(widget)},
      {"text", TextOf(widget)},
      {"tabOrder", design.tabOrder},
      {"accessibleName", widget.accessibleName()},
  };
  // The event is an object with one entry, mapping the event's name to its handler's name, and it
  // appears only when the design gives one.
  if (!design.event.empty()) control["event"] = QJsonObject{{Utf8(design.event), Utf8(design.handler)}};
  // Present only for controls whose design names a picture resource.
  if (!design.picture.empty()) control["picture"] = PictureName(design.picture);
  return control;
}

// Each role's colour in the form QColor::name gives it, "#rrggbb".
QJsonObject ColoursOf(const QPalette& palette) {
  const auto hex = [&](QPalette::ColorRole role) { return palette.color(role).name(); };
  return {
      {"face", hex(QPalette::Button)},       {"light", hex(QPalette::Light)},
      {"midlight", hex(QPalette::Midlight)}, {"dark", hex(QPalette::Dark)},
      {"shadow", hex(QPalette::Shadow)},     {"base", hex(QPalette::Base)},
      {"text", hex(QPalette::Text)},         {"buttonText", hex(QPalette::ButtonText)},
      {"highlight", hex(QPalette::Highlight)}, {"highlightedText", hex(QPalette::HighlightedText)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output path, is accepted; anything else is a usage error with status
  // 2.
  if (argc != 2) {
    std::fputs("usage: export_layout OUTPUT.json\n", stderr);
    return 2;
  }
  TApplication application(argc, argv);
  // Form1 is set by CreateForm and is read only after this call.
  application.CreateForm(Form1);

  QJsonArray controls;
  // Each designed control must exist as a widget with the same object name. The first missing one
  // ends the run with status 1 before any file is opened.
  for (const ControlDesign& design : MainWindowDesign().controls) {
    // findChild searches all descendants, not only direct children.
    const auto* widget = Form1->QtWidget()->findChild<QWidget*>(Utf8(design.name));
    if (widget == nullptr) {
      std::fprintf(stderr, "export_layout: the window has no control %s\n", Utf8(design.name).toUtf8().constData());
      return 1;
    }
    controls.append(ControlOf(design, *widget));
  }
  // Besides the window's own size, font and colours, the layout carries kMostRowsInWindow,
  // kRowsPerBatch and kQuietMilliseconds as the app's headers define them.
  const QJsonObject layout{
      {"caption", Form1->QtWidget()->windowTitle()},
      {"clientWidth", Form1->ClientWidth()},
      {"clientHeight", Form1->ClientHeight()},
      {"font", FontOf(*Form1->QtWidget())},
      {"colours", ColoursOf(Form1->QtWidget()->palette())},
      {"controls", controls},
      {"mostRows", kMostRowsInWindow},
      {"rowsPerBatch", kRowsPerBatch},
      {"quietMilliseconds", kQuietMilliseconds},
  };

  // The path is decoded from the local 8-bit encoding in which the command line passes it.
  QFile output(QString::fromLocal8Bit(argv[1]));
  // Truncate replaces any earlier file. A failed open, or a write that returns -1, gives status 1.
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      output.write(QJsonDocument(layout).toJson(QJsonDocument::Indented)) < 0) {
    std::fprintf(stderr, "export_layout: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
