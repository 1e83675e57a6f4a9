// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The chart of a run as a picture: P(X = k) as bars, one a pixel column at
// most, and for a law the cumulative P(X <= k) as a curve, on a linear or a
// logarithmic scale, with its axes, legend and notes in Russian and the
// decimal mark of the rows. The same drawing goes to the screen, to PNG and
// to SVG.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/chart_data.h"

enum class ChartScale { kLinear, kLogarithmic };

// The columns of a chart as plotted. On the logarithmic scale each value is
// the base-10 logarithm of its magnitude (Log10Of, from the Extended value);
// on the linear scale it is value / 10^exponent. NaN where there is nothing
// to plot: a column without positive rows has no `high`, one without
// negative rows no `low`, a run that is no law no `atMost`; a zero has no
// logarithm.
struct PlottedColumn {
  int32_t first, last;
  double high, low, atMost;
};

struct Plot {
  ChartScale scale = ChartScale::kLinear;
  // Linear: the values are in units of 10^exponent.
  int exponent = 0;
  // The value axis, from bottom to top, and its ticks.
  double bottom = 0, top = 1;
  std::vector<double> ticks;
  std::vector<PlottedColumn> columns;
};

// The plot of `chart` `width` pixel columns wide (ChartColumns), its axis
// reaching to ticks at both ends, at most about `mostTicks` of them.
Plot PlotOf(const RunChart& chart, int width, ChartScale scale, int mostTicks);

// The text of a tick: "10⁻⁴⁹⁰⁰" on the logarithmic scale; the value in
// units of 10^exponent with as many decimals as `step` needs and the rows'
// decimal mark on the linear one ("0,15" under a comma).
QString TickText(double value, double step, ChartScale scale);

// The notes the chart shows above its plot, as sentences: the rows that
// show zero, a run that stopped part way, a mean that makes no law.
QStringList ChartNotes(const RunChart& chart, ChartScale scale);

// What a screen reader says of the chart: the run, the shape of the law
// (its largest P(X = k) and where), the curve's ends, the scale, the notes.
QString ChartDescription(const RunChart& chart, ChartScale scale);

// Draws the chart into `area` of `painter` in `font`, on white.
void DrawChart(QPainter& painter, const QRect& area, const RunChart& chart, ChartScale scale, const QFont& font);
