// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/chart_picture.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "table/floating_point.h"

namespace {

// NaN marks a value with nothing to plot. Comparisons with NaN are always false, so the code tests
// for it with std::isnan and never with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// The start of the running maximum of logarithms. If it is still this after the scan, no column
// held a finite value.
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// The bars, curve, grid and zero-band colours are shared by the plot and its legend swatches.
const QColor kPositiveBars(0x3B, 0x6E, 0xA8);
const QColor kNegativeBars(0xC0, 0x50, 0x4D);
const QColor kCurve(0xD9, 0x73, 0x00);
const QColor kGrid(0xE2, 0xE2, 0xE2);
const QColor kZeroBand(0xF2, 0xF2, 0xF2);
const QColor kZeroHatch(0xD0, 0xD0, 0xD0);
const QColor kNoteText(0x60, 0x20, 0x20);

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Labels a run of zero rows in the notes: "k = 3" for one row, "k = 3 … 7" for several.
QString Rows(int32_t first, int32_t last) {
  return first == last ? QStringLiteral("k = %1").arg(first) : QStringLiteral("k = %1 … %2").arg(first).arg(last);
}

// 1, 2 or 5 times a power of ten, the smallest at least x > 0.
double NiceStep(double x) {
  // Splits x into a power of ten and a factor f in (1, 10], then rounds f up to 1, 2, 5 or 10. For
  // example, 0.037 gives power 0.01 and f 3.7, so the step is 0.05; 20 gives power 10 and f 2, so
  // the step is 20.
  const double power = std::pow(10.0, std::floor(std::log10(x)));
  const double f = x / power;
  return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

// The ticks from `low` to `high` at a nice step, reaching beyond both.
void SetAxis(Plot& plot, double low, double high, int mostTicks, bool wholeSteps) {
  // For example, low 0, high 0.37 and 5 ticks give 0.074, which rounds up to 0.1: the axis runs 0
  // … 0.4 in five ticks. On the logarithmic scale, wholeSteps keeps every tick on a whole decade.
  double step = NiceStep((high - low) / std::max(mostTicks, 1));
  if (wholeSteps) step = std::max(step, 1.0);
  // A value a hair beyond a tick, from the rounding of its division, stays there.
  plot.bottom = std::floor(low / step + 1e-9) * step;
  // Without the 1e-9, a value such as 0.3 / 0.1 = 2.9999999999999996 would floor to 2 and add a
  // needless tick below.
  plot.top = std::ceil(high / step - 1e-9) * step;
  // Equal ends would give a zero span, and Y divides by top − bottom, so the axis gets at least
  // one step.
  if (plot.top <= plot.bottom) plot.top = plot.bottom + step;
  // The quotient may come out as 3.9999999 rather than 4, so it is rounded rather than truncated.
  const auto count = static_cast<int>(std::lround((plot.top - plot.bottom) / step));
  plot.ticks.clear();
  // Each tick is computed from bottom rather than accumulated, so rounding errors do not build up
  // along the axis.
  for (int i = 0; i <= count; ++i) plot.ticks.push_back(plot.bottom + i * step);
}

// Maps each decimal digit to its superscript character through kDigits, after a superscript minus
// for a negative number. For example, −4900 becomes "⁻⁴⁹⁰⁰".
QString Superscript(long long n) {
  static const QString kDigits = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
  QString text = n < 0 ? QStringLiteral("⁻") : QString();
  const QString digits = QString::number(n < 0 ? -n : n);
  for (const QChar digit : digits) text += kDigits.at(digit.digitValue());
  return text;
}

QString ValueText(Extended p) { return QString::fromStdString(ScientificText(p)); }

QString ScaledValueText(ScaledValue value) {
  // The text is formatted while a ProgramFloatingPointMode object is in scope.
  ProgramFloatingPointMode mode;
  return QString::fromStdString(ScaledText(value));
}

}  // namespace

// Works in two passes. The first turns each column into base-10 logarithms of magnitudes and finds
// their finite range. Then either the logarithmic axis is set on that range, or the values are
// turned back into linear numbers under a common power of ten.
Plot PlotOf(const RunChart& chart, int width, ChartScale scale, int mostTicks) {
  Plot plot;
  plot.scale = scale;
  // ChartColumns merges groups so that there are at most `width` columns, one bar per pixel
  // column.
  const std::vector<RowGroup> groups = ChartColumns(chart, width);
  ProgramFloatingPointMode mode;
  double lowest = std::numeric_limits<double>::infinity(), highest = kMinusInfinity;
  for (const RowGroup& group : groups) {
    PlottedColumn column{group.first, group.last, kNone, kNone, kNone};
    // A group with no positive row keeps highest at zero, so its `high` stays NaN. Likewise, a
    // group with no negative row has no `low`.
    if (group.highest > Extended{}) column.high = Log10Of(group.highest);
    if (group.lowest < Extended{}) column.low = Log10Of(group.lowest);
    if (chart.law) column.atMost = Log10Of(group.atMost);
    // std::isfinite excludes both NaN and infinities, so the range covers only values that can be
    // placed on an axis.
    for (const double log : {column.high, column.low, column.atMost})
      if (std::isfinite(log)) {
        lowest = std::min(lowest, log);
        highest = std::max(highest, log);
      }
    plot.columns.push_back(column);
  }
  // False when no column has a finite value, for example when every row prints as zero.
  const bool anything = highest != kMinusInfinity;

  if (scale == ChartScale::kLogarithmic) {
    // Down to the smallest row, which a column's bar holds but does not show.
    if (chart.smallest > Extended{}) lowest = std::min(lowest, Log10Of(chart.smallest));
    // A cumulative value whose logarithm is minus infinity cannot be placed on a log axis, so it
    // gets no point on the curve.
    for (PlottedColumn& column : plot.columns)
      if (column.atMost == kMinusInfinity) column.atMost = kNone;
    // With nothing to show, the axis falls back to 10⁻¹ … 10⁰.
    if (!anything) {
      lowest = -1;
      highest = 0;
    }
    // Rounds outward to whole decades. If both ends land on the same decade, for example both −3,
    // the axis becomes −4 … −3.
    double bottom = std::floor(lowest), top = std::ceil(highest);
    if (bottom == top) --bottom;
    // For example, a span from −4950 to 0 with 5 ticks gives 990, which rounds to 1000, so the
    // ticks run −5000 … 0.
    SetAxis(plot, bottom, top, mostTicks, true);
    return plot;
  }

  // Values from 10^-3 to 10^4 read well as they are; others get a common
  // power of ten, so that a chart of values near 10^-8000 or 10^2600 (a
  // negative mean) still shows their shape.
  plot.exponent = anything && (highest < -3 || highest >= 4) ? static_cast<int>(std::floor(highest)) : 0;
  // Subtracting the exponent before exponentiating keeps values near 10^-8000 within double range.
  // For example, highest −8000.3 gives exponent −8001, and the top value becomes about 5. Values
  // many hundreds of decades below the highest underflow to zero.
  const auto linear = [&](double log) { return std::isnan(log) ? kNone : std::pow(10.0, log - plot.exponent); };
  // Both start at zero, so the linear axis always includes zero, where the bars start.
  double low = 0, high = 0;
  for (PlottedColumn& column : plot.columns) {
    column.high = linear(column.high);
    // `low` holds the logarithm of a negative row's magnitude, so its bar is negated to lie below
    // zero.
    column.low = std::isnan(column.low) ? kNone : -linear(column.low);
    column.atMost = linear(column.atMost);
    for (const double value : {column.high, column.low, column.atMost})
      if (!std::isnan(value)) {
        low = std::min(low, value);
        high = std::max(high, value);
      }
  }
  // Happens when every value is zero (0 … 0), so the axis runs 0 … 1.
  if (low == high) high = 1;
  SetAxis(plot, low, high, mostTicks, false);
  return plot;
}

QString TickText(double value, double step, ChartScale scale) {
  // Log ticks lie on whole decades, so the value is rounded to its integer exponent.
  if (scale == ChartScale::kLogarithmic) return QStringLiteral("10") + Superscript(std::llround(value));
  // Ticks built as bottom + i·step can leave a residue such as 5.6e-17 where zero is meant. This
  // residue would otherwise print as a non-zero or negative zero.
  if (std::fabs(value) < step / 2) value = 0;
  // Gives just enough decimals to show the step. A step of 0.05 gives ceil(1.30) = 2 decimals, 0.5
  // gives 1 decimal, and 0.1 gives 1 decimal, with the 1e-9 keeping an exact power of ten from
  // rounding up.
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // Prints with a point, then swaps in DecimalMark() so ticks match the rows' decimal mark.
  return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(DecimalMark()));
}

QStringList ChartNotes(const RunChart& chart, ChartScale scale) {
  QStringList notes;
  const int32_t n = chart.written;
  // `written` rows were kept, so the row that failed is written + 1. With none written, the run
  // stopped on the first row.
  if (!chart.failure.empty())
    notes << (n == 0 ? QStringLiteral("Прогон остановлен на первой строке (%1): строк нет.").arg(Utf8(chart.failure))
                     : QStringLiteral("Прогон остановлен на строке k = %1 (%2): показаны строки k = 1 … %3.")
                           .arg(n + 1)
                           .arg(Utf8(chart.failure))
                           .arg(n));
  else if (n == 0)
    notes << QStringLiteral("Строк нет: m = %1.").arg(chart.m);
  // With all rows zero there is one range, 1 … n. Otherwise zeros lie only before firstNonZero and
  // after lastNonZero. For example, n 100, first 5 and last 90 give "k = 1 … 4 и k = 91 … 100".
  // The underflow explanation is added only when a is non-zero.
  if (n > 0) {
    QStringList zeros;
    if (chart.firstNonZero == 0) {
      zeros << Rows(1, n);
    } else {
      if (chart.firstNonZero > 1) zeros << Rows(1, chart.firstNonZero - 1);
      if (chart.lastNonZero < n) zeros << Rows(chart.lastNonZero + 1, n);
    }
    if (!zeros.isEmpty())
      notes << QStringLiteral("Строки %1 равны нулю%2.")
                   .arg(zeros.join(QStringLiteral(" и ")),
                        chart.a == Extended{} ? QString()
                                              : QStringLiteral(": их значения ниже наименьшего нормального "
                                                               "числа 80-битного формата (3,4E-4932)")
                                                    .replace(QLatin1Char(','), QLatin1Char(DecimalMark())));
  }
  // Only the negative-mean note depends on the scale. Any other run that is no law gets the note
  // about large means.
  if (!chart.law) {
    if (chart.a < Extended{})
      notes << QStringLiteral("a < 0: строки не распределение вероятностей; они показаны со знаком%1, кривой "
                              "P(X ≤ k) нет.")
                   .arg(scale == ChartScale::kLogarithmic ? QStringLiteral(" (по модулю, отрицательные красным)")
                                                          : QString());
    else
      notes << QStringLiteral("P(X ≤ k) не вычисляется при a > 10¹⁹.");
  }
  return notes;
}

QString ChartDescription(const RunChart& chart, ChartScale scale) {
  QString text = QStringLiteral("Закон Пуассона, a = %1, m = %2. ").arg(Utf8(chart.textA), Utf8(chart.textM));
  const int32_t n = chart.written;
  if (n > 0) {
    text += QStringLiteral("Столбцы P(X = k) для k = 1 … %1; ").arg(n);
    // largestAt is 0 only when every row prints as zero.
    if (chart.largestAt == 0)
      text += QStringLiteral("все равны нулю. ");
    else if (chart.law)
      text += QStringLiteral("наибольшая P(X = %1) = %2. ").arg(chart.largestAt).arg(ValueText(chart.largest));
    else
      text += QStringLiteral("наибольшая по модулю P(X = %1) = %2. ").arg(chart.largestAt).arg(ValueText(chart.largest));
    // chart.groups.back() is reached only with n > 0, and Grouping starts its first group whenever
    // m > 0.
    if (chart.law)
      text += QStringLiteral("Кривая P(X ≤ k) от %1 при k = 1 до %2 при k = %3. ")
                  .arg(ScaledValueText(chart.atMostOfFirst), ScaledValueText(chart.groups.back().atMost))
                  .arg(n);
  }
  text += scale == ChartScale::kLinear ? QStringLiteral("Шкала линейная.") : QStringLiteral("Шкала логарифмическая.");
  // The same notes the picture draws above the plot, so the spoken and drawn charts agree.
  for (const QString& note : ChartNotes(chart, scale)) text += QLatin1Char(' ') + note;
  return text;
}

void DrawChart(QPainter& painter, const QRect& area, const RunChart& chart, ChartScale scale, const QFont& font) {
  // Every exit, including the early return for a small area, must reach painter.restore() so the
  // caller's painter state is unchanged.
  painter.save();
  // Antialiasing is off so bars and grid lines fall on whole pixels. It is turned on only for the
  // curve.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(area, Qt::white);
  painter.setClipRect(area);
  const QFontMetrics metrics(font);
  const int line = metrics.height();
  const int pad = line / 2 + 2;
  // Kept at least 1 so text rectangles never have a negative width.
  const int textWidth = std::max(area.width() - 2 * pad, 1);

  // The title, the notes and the legend from the top.
  QFont bold = font;
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(Qt::black);
  int y = area.top() + pad;
  const QString title =
      QStringLiteral("Закон Пуассона: a = %1, m = %2").arg(Utf8(chart.textA), Utf8(chart.textM));
  painter.drawText(QRect(area.left() + pad, y, textWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(bold).elidedText(title, Qt::ElideMiddle, textWidth));
  y += line + line / 3;
  painter.setFont(font);
  painter.setPen(kNoteText);
  for (const QString& note : ChartNotes(chart, scale)) {
    QRect used;
    // Each note wraps within the width, and the height it actually used moves y down.
    painter.drawText(QRect(area.left() + pad, y, textWidth, area.bottom() - y), Qt::TextWordWrap, note, &used);
    y += used.height();
  }
  y += line / 3;
  {
    painter.setPen(Qt::black);
    int x = area.left() + pad;
    // Bar swatches are squares inset by 2 px, and the curve swatch is a 3 px stripe. x advances
    // past each swatch and its name.
    const auto swatch = [&](const QColor& colour, const QString& name, bool curve) {
      if (curve) {
        painter.fillRect(QRect(x, y + line / 2 - 1, line, 3), colour);
      } else {
        painter.fillRect(QRect(x + 2, y + 2, line - 4, line - 4), colour);
      }
      x += line + line / 3;
      painter.drawText(QRect(x, y, metrics.horizontalAdvance(name) + 1, line), Qt::AlignLeft | Qt::AlignVCenter,
                       name);
      x += metrics.horizontalAdvance(name) + line;
    };
    // Two signed swatches appear only for a negative mean, the one case with negative rows.
    if (chart.law || chart.a >= Extended{}) {
      swatch(kPositiveBars, QStringLiteral("P(X = k)"), false);
    } else {
      swatch(kPositiveBars, QStringLiteral("P(X = k) > 0"), false);
      swatch(kNegativeBars, QStringLiteral("P(X = k) < 0"), false);
    }
    if (chart.law) swatch(kCurve, QStringLiteral("P(X ≤ k)"), true);
    y += line + line / 2;
  }

  // The plot below: its height sets the ticks, whose texts set its left edge.
  const int captionTop = y;
  // The plot starts below the caption line plus half a line and leaves two lines at the bottom for
  // the k labels and "k".
  QRect plotArea(area.left() + pad, captionTop + line + line / 2, textWidth,
                 area.bottom() - pad - 2 * line - (captionTop + line + line / 2));
  // Too small to plot: only the title, notes and legend are drawn.
  if (plotArea.height() < 2 * line || plotArea.width() < 4 * line) {
    painter.restore();
    return;
  }
  // About one tick per two lines of height, and never fewer than 2.
  const int mostTicks = std::max(2, plotArea.height() / (2 * line));
  // This first plot only measures the tick texts. Their width narrows the area, and the plot is
  // then rebuilt for the new width, since the width decides how groups merge into columns.
  Plot plot = PlotOf(chart, plotArea.width(), scale, mostTicks);
  const double step = plot.ticks.size() > 1 ? plot.ticks[1] - plot.ticks[0] : 1;
  int labelWidth = 0;
  for (const double tick : plot.ticks)
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(TickText(tick, step, scale)));
  // The last tick of k stands at the right edge with its text centred on it.
  const int32_t n = std::max(chart.written, 1);
  const int kLabel = metrics.horizontalAdvance(QString::number(n)) + 2 * line;
  plotArea.setLeft(plotArea.left() + labelWidth + line / 2);
  // Pulls the right edge in so that a label centred on the last tick fits inside the area.
  plotArea.setRight(plotArea.right() - kLabel / 2 + line);
  plot = PlotOf(chart, plotArea.width(), scale, mostTicks);
  const QRect& r = plotArea;
  // Row k spans X(k − 0.5) … X(k + 0.5). For example, with n 4 and a width of 400, row 1 covers
  // pixels 0 … 100 and is centred at 50.
  const auto X = [&](double k) { return r.left() + (k - 0.5) / n * r.width(); };
  // plot.bottom maps to r.bottom() + 1, since a QRect's bottom is inclusive, and plot.top maps to
  // r.top().
  const auto Y = [&](double v) { return r.bottom() + 1 - (v - plot.bottom) / (plot.top - plot.bottom) * r.height(); };

  // The value axis' caption, grid and ticks.
  painter.setPen(Qt::black);
  QString caption = chart.law ? QStringLiteral("Вероятность") : QStringLiteral("Значение строки");
  if (scale == ChartScale::kLogarithmic)
    caption += QStringLiteral(", логарифмическая шкала");
  else if (plot.exponent != 0)
    caption += QStringLiteral(", × 10") + Superscript(plot.exponent);
  painter.drawText(QRect(area.left() + pad, captionTop, textWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(caption, Qt::ElideRight, textWidth));
  for (const double tick : plot.ticks) {
    // Grid lines and tick labels are rounded to whole pixels so lines stay sharp without
    // antialiasing.
    const int ty = static_cast<int>(std::lround(Y(tick)));
    painter.setPen(kGrid);
    painter.drawLine(r.left(), ty, r.right(), ty);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left() + pad, ty - line / 2, labelWidth, line), Qt::AlignRight | Qt::AlignVCenter,
                     TickText(tick, step, scale));
  }

  // The rows that show zero, shaded.
  if (chart.written > 0) {
    // Covers whole rows, from the left edge of `first` to the right edge of `last`, in grey with a
    // diagonal hatch.
    const auto shade = [&](int32_t first, int32_t last) {
      const QRectF band(QPointF(X(first - 0.5), r.top()), QPointF(X(last + 0.5), r.bottom() + 1));
      painter.fillRect(band, kZeroBand);
      painter.fillRect(band, QBrush(kZeroHatch, Qt::BDiagPattern));
    };
    if (chart.firstNonZero == 0) {
      shade(1, chart.written);
    } else {
      if (chart.firstNonZero > 1) shade(1, chart.firstNonZero - 1);
      if (chart.lastNonZero < chart.written) shade(chart.lastNonZero + 1, chart.written);
    }
  }

  // The bars: from the axis' foot on the logarithmic scale, from zero on the
  // linear one; where a column holds both signs, the longer bar behind.
  const double base = scale == ChartScale::kLogarithmic ? plot.bottom : 0;
  for (const PlottedColumn& column : plot.columns) {
    double left = X(column.first - 0.5), right = X(column.last + 0.5);
    // Columns at least 4 px wide get a 15 % gap on each side. For example, 20 px leaves a 14 px
    // bar.
    if (right - left >= 4) {
      const double gap = (right - left) * 0.15;
      left += gap;
      right -= gap;
    }
    // A column alone among zeros stays in sight.
    right = std::max(right, left + 2);
    // The rectangle runs between the value and the base in whichever order, since linear negative
    // bars lie below zero.
    const auto bar = [&](double value, const QColor& colour) {
      if (std::isnan(value)) return;
      painter.fillRect(QRectF(QPointF(left, std::min(Y(value), Y(base))), QPointF(right, std::max(Y(value), Y(base)))),
                       colour);
    };
    // On the logarithmic scale both signs rise from the foot and overlap. The negative bar goes
    // first when it is the taller one, or the only one, so the shorter bar stays visible in front.
    const bool lowFirst = scale == ChartScale::kLogarithmic && !std::isnan(column.low) &&
                          (std::isnan(column.high) || column.low > column.high);
    if (lowFirst) {
      bar(column.low, kNegativeBars);
      bar(column.high, kPositiveBars);
    } else {
      bar(column.high, kPositiveBars);
      bar(column.low, kNegativeBars);
    }
  }

  // The cumulative curve through each column's last row.
  if (chart.law) {
    QPolygonF curve;
    for (const PlottedColumn& column : plot.columns)
      if (!std::isnan(column.atMost)) curve << QPointF(X(column.last), Y(column.atMost));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kCurve, 2));
    painter.drawPolyline(curve);
    // Dots are drawn only while columns are few enough to tell apart.
    if (plot.columns.size() <= 60) {
      painter.setBrush(kCurve);
      for (const QPointF& point : curve) painter.drawEllipse(point, 2.5, 2.5);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
  }

  // The axes, and the ticks of k.
  painter.setPen(Qt::black);
  // Clears the brush left by the curve's dots, so later drawing is not filled.
  painter.setBrush(Qt::NoBrush);
  // Just outside the plot, so that the first column's bar shows.
  painter.drawLine(r.left() - 1, r.top(), r.left() - 1, r.bottom() + 1);
  painter.drawLine(r.left() - 1, r.bottom() + 1, r.right(), r.bottom() + 1);
  // A linear axis reaching below zero gets a zero line to separate the negative bars.
  if (scale == ChartScale::kLinear && plot.bottom < 0) {
    const int zero = static_cast<int>(std::lround(Y(0)));
    painter.drawLine(r.left(), zero, r.right(), zero);
  }
  // n · kLabel / width is how many rows one label spans. For example, n 1000, kLabel 60 and width
  // 600 give 100, so ticks fall at 100, 200 … 1000.
  const auto kStep = static_cast<int64_t>(std::max(1.0, NiceStep(static_cast<double>(n) * kLabel / r.width())));
  for (int64_t k = kStep; k <= n; k += kStep) {
    const int tx = static_cast<int>(std::lround(X(static_cast<double>(k))));
    painter.drawLine(tx, r.bottom() + 1, tx, r.bottom() + 4);
    const QString text = QString::number(k);
    painter.drawText(QRect(tx - kLabel / 2, r.bottom() + 5, kLabel, line), Qt::AlignHCenter | Qt::AlignTop, text);
  }
  painter.drawText(QRect(r.left(), r.bottom() + 5 + line, r.width(), line), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("k"));
  painter.restore();
}
