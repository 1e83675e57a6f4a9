// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the chart of a run shows, without Qt: the rows as the run wrote them,
// grouped so that a chart of millions of rows costs the chart no more than a
// few thousand, and for a probability law (a >= 0) the cumulative P(X <= k).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table/tails.h"

// Rows first ... last of a run. A row that prints as zero counts as zero,
// since that is what the table shows.
struct RowGroup {
  int32_t first = 0, last = 0;
  Extended highest{};  // the largest row value; zero when no row is positive
  Extended lowest{};   // the smallest row value; zero when no row is negative
  ScaledValue atMost{Extended{}, 0};  // P(X <= last), for a law
};

// A run's rows grouped in order, each group the same number of rows give or
// take one: one row a group up to kMostRowGroups rows.
inline constexpr int kMostRowGroups = 8192;

struct RunChart {
  std::string textA, textM;  // as typed
  Extended a{};
  int32_t m = 0;        // as read
  int32_t written = 0;  // the rows the run wrote: m, or fewer when it failed
  // The message of the failure that ended the run part way; empty when it
  // wrote every row.
  std::string failure;
  // a >= 0 within the means the tails take: the groups carry P(X <= k).
  bool law = false;
  // The first and last row that does not print as zero; 0 and 0 when every
  // row does (or there is none). The zeros stand before and after them.
  int32_t firstNonZero = 0, lastNonZero = 0;
  // The row of the largest |P(X = k)|, the first if several have it: its k
  // (0 when every row is zero) and its value, sign and all.
  int32_t largestAt = 0;
  Extended largest{};
  // The smallest |P(X = k)| of the rows that do not show zero; zero when
  // every row does.
  Extended smallest{};
  // P(X <= 1), for a law with rows.
  ScaledValue atMostOfFirst{Extended{}, 0};
  std::vector<RowGroup> groups;
};

// Runs the table on the two texts as the run that wrote the rows did
// (RunTerms), with the decimal mark of now, and groups its rows. A text that
// is no number, or an e^-a beyond the range, leaves by its exception, as it
// did from the run; a term beyond the range ends the rows there and is noted
// in `failure`. The rows count is bounded by the caller (the window writes at
// most 5,000,000). `goOn`, when given, is called every 65,536 rows with the
// count so far; once it answers false the chart is given up: nullopt.
std::optional<RunChart> ChartOfRun(const std::string& textA, const std::string& textM,
                                   const std::function<bool(int32_t rows)>& goOn = {});

// One column of a chart `width` columns wide: the groups of its rows merged.
// As many columns as groups where the groups fit (a bar a group), else
// `width` columns of whole groups, the same number each give or take one.
// Every written row lies in exactly one column.
std::vector<RowGroup> ChartColumns(const RunChart& chart, int width);
