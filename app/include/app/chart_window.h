// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The chart of a run in a window of its own, beside the main window and
// never in it: the chart, its scale (linear or logarithmic), and saving the
// picture as PNG or SVG; Escape closes it. Screen readers hear a window
// named by its caption holding a chart named "График", whose description
// tells the law's shape.
#pragma once

#include <QString>
#include <QWidget>

#include "app/chart_data.h"
#include "app/chart_picture.h"

class QRadioButton;

// The chart itself, drawn at the widget's size.
class ChartView final : public QWidget {
 public:
  ChartView(RunChart chart, QWidget* parent);

  const RunChart& Chart() const { return chart_; }
  void SetChart(RunChart chart);
  ChartScale Scale() const { return scale_; }
  void SetScale(ChartScale scale);

  // The picture at `size`, as the screen shows it at that size.
  void Draw(QPainter& painter, const QRect& area) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();

  RunChart chart_;
  ChartScale scale_ = ChartScale::kLinear;
};

class ChartWindow final : public QWidget {
 public:
  // A window of `owner`'s window, closed and destroyed with it; it destroys
  // itself when closed.
  ChartWindow(RunChart chart, QWidget* owner);

  ChartView* View() const { return view_; }
  // The same window for another run: the scale stays.
  void SetChart(RunChart chart);
  // "Сохранить рисунок…": asks for a file and saves the picture there.
  void SavePicture();

 private:
  ChartView* view_;
  QRadioButton* linear_;
  QRadioButton* logarithmic_;
};

// Saves the picture of `view` at its size: SVG when the name ends in ".svg"
// (in any case), PNG otherwise. The file appears whole or not at all; one
// that cannot be written throws an Exception that names it.
void SaveChartPicture(const ChartView& view, const QString& path);

// The window's caption for a run.
QString ChartCaption(const RunChart& chart);
