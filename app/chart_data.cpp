// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/chart_data.h"

#include <memory>
#include <utility>

#include "table/floating_point.h"
#include "table/terms.h"

namespace {

constexpr int32_t kRowsBetweenQuestions = 65'536;

// Once P(X > k) is below this, P(X <= k) = 1 - P(X > k) is 1 to far more
// digits than an Extended value holds, and stays so for every larger k: the
// tails need not be computed any further.
constexpr double kSettledLog10OfUpperTail = -40;

struct Cancelled {};

// Row g of the groups of m rows starts at row 1 + floor(g m / G).
int32_t FirstRowOfGroup(int64_t g, int64_t m, int64_t groups) { return static_cast<int32_t>(1 + g * m / groups); }

class Grouping final : public TermReader {
 public:
  Grouping(RunChart& chart, const std::function<bool(int32_t)>& goOn) : chart_(chart), goOn_(goOn) {}

  void Begin(Extended a, int32_t m) override {
    begun = true;
    chart_.a = a;
    chart_.m = m;
    chart_.law = IsTailMean(a);
    if (m <= 0) return;
    groups_ = m < kMostRowGroups ? m : kMostRowGroups;
    chart_.groups.reserve(static_cast<size_t>(groups_));
    if (chart_.law) tails_ = std::make_unique<Tails>(a);
    StartGroup(1);
  }

  void Term(int32_t k, Extended p) override {
    if (k == nextGroupAt_) {
      EndGroup();
      StartGroup(k);
    }
    RowGroup& group = chart_.groups.back();
    group.last = k;
    chart_.written = k;
    if (tails_ != nullptr) {
      pair_ = tails_->Next();
      if (k == 1) chart_.atMostOfFirst = pair_.at_most;
    }
    if (!PrintsAsZero(p)) {
      if (p > group.highest) group.highest = p;
      if (p < group.lowest) group.lowest = p;
      const Extended magnitude = p < Extended{} ? -p : p;
      if (magnitude > largestMagnitude_) {
        largestMagnitude_ = magnitude;
        chart_.largest = p;
        chart_.largestAt = k;
      }
      if (chart_.smallest == Extended{} || magnitude < chart_.smallest) chart_.smallest = magnitude;
      if (chart_.firstNonZero == 0) chart_.firstNonZero = k;
      chart_.lastNonZero = k;
    }
    if (k % kRowsBetweenQuestions == 0 && goOn_ && !goOn_(k)) throw Cancelled();
  }

  bool begun = false;

  // The last group, once the rows have ended.
  void End() {
    if (!chart_.groups.empty()) EndGroup();
  }

 private:
  void StartGroup(int32_t k) {
    chart_.groups.push_back(RowGroup{.first = k, .last = k});
    ++g_;
    nextGroupAt_ = g_ < groups_ ? FirstRowOfGroup(g_, chart_.m, groups_) : 0;
  }

  void EndGroup() {
    if (!chart_.law) return;
    RowGroup& group = chart_.groups.back();
    group.atMost = pair_.at_most;
    if (tails_ != nullptr && Log10Of(pair_.above) < kSettledLog10OfUpperTail) tails_.reset();
  }

  RunChart& chart_;
  const std::function<bool(int32_t)>& goOn_;
  int64_t groups_ = 0;
  int64_t g_ = 0;
  int32_t nextGroupAt_ = 0;
  std::unique_ptr<Tails> tails_;
  TailPair pair_{};
  Extended largestMagnitude_{};
};

}  // namespace

std::optional<RunChart> ChartOfRun(const std::string& textA, const std::string& textM,
                                   const std::function<bool(int32_t rows)>& goOn) {
  RunChart chart;
  chart.textA = textA;
  chart.textM = textM;
  Grouping grouping(chart, goOn);
  try {
    RunTerms(textA, textM, grouping);
  } catch (const Cancelled&) {
    return std::nullopt;
  } catch (const EMathError& failure) {
    // Before the rows the run cleared nothing and wrote nothing: that failure
    // is the caller's. At a row, the rows before it are the table.
    if (!grouping.begun) throw;
    chart.failure = failure.Message();
  }
  {
    ProgramFloatingPointMode mode;
    grouping.End();
  }
  return chart;
}

std::vector<RowGroup> ChartColumns(const RunChart& chart, int width) {
  const auto groups = static_cast<int64_t>(chart.groups.size());
  if (width <= 0 || groups <= width) return chart.groups;
  std::vector<RowGroup> columns;
  columns.reserve(static_cast<size_t>(width));
  ProgramFloatingPointMode mode;
  for (int64_t j = 0; j < width; ++j) {
    const int64_t from = j * groups / width, to = (j + 1) * groups / width;
    RowGroup column = chart.groups[static_cast<size_t>(from)];
    for (int64_t g = from + 1; g < to; ++g) {
      const RowGroup& group = chart.groups[static_cast<size_t>(g)];
      column.last = group.last;
      if (group.highest > column.highest) column.highest = group.highest;
      if (group.lowest < column.lowest) column.lowest = group.lowest;
      column.atMost = group.atMost;
    }
    columns.push_back(column);
  }
  return columns;
}
