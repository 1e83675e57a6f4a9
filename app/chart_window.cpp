// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/chart_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QSvgGenerator>
#include <utility>

#include "app/save_dialog.h"
#include "app/table_file.h"
#include "platform/events.h"
#include "table/table.h"

namespace {

// Qt takes a plain widget for a container ("filler"), which screen readers
// pass over: the window is a window, and the chart a chart.
void ReportRoles() {
  // The function-local static runs its initializer once, so both constructors can call ReportRoles
  // and the factory is installed only once.
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
      // A widget inside QWidget's destructor is neither any more.
      if (auto* view = dynamic_cast<ChartView*>(object)) return new QAccessibleWidget(view, QAccessible::Chart);
      if (auto* window = dynamic_cast<ChartWindow*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
      // Any other object gets null, so Qt's usual interfaces apply.
      return nullptr;
    });
    return true;
  }();
}

// At most 40 characters: a longer text keeps its first 39 and ends in "…".
QString Shortened(const std::string& text) {
  constexpr qsizetype kMost = 40;
  const QString whole = QString::fromStdString(text);
  return whole.size() <= kMost ? whole : whole.left(kMost - 1) + QStringLiteral("…");
}

}  // namespace

// The same caption titles the window and the saved SVG.
QString ChartCaption(const RunChart& chart) {
  return QStringLiteral("График: a = %1, m = %2").arg(Shortened(chart.textA), Shortened(chart.textM));
}

// Describe runs at once, so a screen reader has the description before the first paint.
ChartView::ChartView(RunChart chart, QWidget* parent) : QWidget(parent), chart_(std::move(chart)) {
  ReportRoles();
  setAccessibleName(QStringLiteral("График"));
  // StrongFocus lets keyboard users reach the chart. paintEvent then shows the focus frame.
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(320, 200);
  Describe();
}

// Each change rebuilds the accessible description and schedules a repaint.
void ChartView::SetChart(RunChart chart) {
  chart_ = std::move(chart);
  Describe();
  update();
}

void ChartView::SetScale(ChartScale scale) {
  scale_ = scale;
  Describe();
  update();
}

// Screen painting and SaveChartPicture share this drawing, so saved pictures match the view.
void ChartView::Draw(QPainter& painter, const QRect& area) const { DrawChart(painter, area, chart_, scale_, font()); }

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, rect());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void ChartView::Describe() { setAccessibleDescription(ChartDescription(chart_, scale_)); }

ChartWindow::ChartWindow(RunChart chart, QWidget* owner)
    : QWidget(owner, Qt::Window), view_(new ChartView(std::move(chart), this)) {
  ReportRoles();
  // The window is deleted when closed, whether by Escape, the Close button or the title bar.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ChartCaption(view_->Chart()));

  linear_ = new QRadioButton(QStringLiteral("&Линейная"), this);
  logarithmic_ = new QRadioButton(QStringLiteral("Л&огарифмическая"), this);
  linear_->setChecked(true);
  // The two radio buttons share a parent and so exclude each other. toggled fires for both, and
  // only the one turning on changes the scale.
  connect(linear_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) view_->SetScale(ChartScale::kLinear);
  });
  connect(logarithmic_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) view_->SetScale(ChartScale::kLogarithmic);
  });
  auto* save = new QPushButton(QStringLiteral("&Сохранить рисунок…"), this);
  connect(save, &QPushButton::clicked, this, [this] { CallHandler([this] { SavePicture(); }); });
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
  new QShortcut(QKeySequence::Save, this, this, [this] { CallHandler([this] { SavePicture(); }); });

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Шкала:"), this));
  controls->addWidget(linear_);
  controls->addWidget(logarithmic_);
  controls->addStretch();
  controls->addWidget(save);
  controls->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  // Stretch 1 gives the chart all extra height.
  layout->addWidget(view_, 1);
  layout->addLayout(controls);
  resize(640, 440);
}

void ChartWindow::SetChart(RunChart chart) {
  view_->SetChart(std::move(chart));
  setWindowTitle(ChartCaption(view_->Chart()));
}

void ChartWindow::SavePicture() {
  const RunChart& chart = view_->Chart();
  QString name = TableFileName(chart.textA, chart.textM);
  // Removes the last four characters, the length of ".txt", so for example "x.txt" becomes
  // "x.png".
  name.chop(static_cast<qsizetype>(sizeof ".txt" - 1));
  const QString path = AskFileToSave(this, QStringLiteral("Сохранить рисунок"), name + QStringLiteral(".png"),
                                     {{QStringLiteral("PNG"), QStringLiteral("png")},
                                      {QStringLiteral("SVG"), QStringLiteral("svg")}});
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) SaveChartPicture(*view_, path);
}

void SaveChartPicture(const ChartView& view, const QString& path) {
  const auto cannot = [&](const QString& reason) {
    return Exception("Cannot write the picture to '" + path.toStdString() + "': " + reason.toStdString());
  };
  // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as it
  // was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw cannot(file.errorString());
  const QRect area(QPoint(0, 0), view.size());
  // The format follows the suffix, compared case-insensitively. Anything other than svg is written
  // as PNG.
  if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(area.size());
    svg.setViewBox(area);
    svg.setResolution(view.logicalDpiX());
    svg.setTitle(ChartCaption(view.Chart()));
    svg.setDescription(view.accessibleDescription());
    // This painter ends with its block, finishing the SVG before commit.
    QPainter painter(&svg);
    view.Draw(painter, area);
  } else {
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      view.Draw(painter, area);
    }
    if (!image.save(&file, "PNG")) throw cannot(file.errorString());
  }
  if (!file.commit()) throw cannot(file.errorString());
}
