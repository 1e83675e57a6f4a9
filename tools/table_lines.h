// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The lines of a table as poisson-table writes them: the rows as they are,
// or the row's columns (k, P(X = k) and with the tails P(X <= k) and
// P(X > k)) in the rows' own layout, as CSV or as TSV.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "standard_output.h"
#include "table/scaled_text.h"
#include "table/table.h"
#include "table/tails.h"

enum class Format { kRows, kCsv, kTsv };

// What stands between two values of a line: two blanks in the rows, a comma
// or a tab.
std::string_view Separator(Format format);
// The rows' mark is the locale's, DecimalMark(); CSV and TSV always have '.',
// which every reader of them takes.
char MarkOf(Format format);
// The first line of CSV and TSV, with its line break: "k,p\n",
// "k\tp\tcdf\tsf\n"; none for the rows.
std::string HeaderLine(Format format, bool cumulative);

// Each row as it is, one a line: the plain table.
class RowLines : public OutputArea {
 public:
  explicit RowLines(StandardOutput& output) : output_(output) {}
  void Clear() override {}  // nothing has been written before a run's rows
  void AppendLine(std::string_view line) override {
    char* const o = output_.Reserve(line.size() + 1);
    std::memcpy(o, line.data(), line.size());
    o[line.size()] = '\n';
    output_.Advance(line.size() + 1);
  }

 private:
  StandardOutput& output_;
};

// Each row of the 80-bit run in its format, with both tails of its k when
// given (k = 1, 2, ... in turn, as the run writes its rows):
//   kRows, tails: "m=   1 :  3.67879441171442E-001  7.35758882342885E-001  2.64241117657115E-001"
//   kCsv:         "1,3.67879441171442E-001"
//   kTsv, tails:  "1\t3.67879441171442E-001\t7.35758882342885E-001\t2.64241117657115E-001"
// CSV and TSV get their header when the run begins, so that a mean or a row
// count that is refused leaves standard output empty.
class ColumnLines : public OutputArea {
 public:
  // `tails` may be null; it is read once per row.
  ColumnLines(StandardOutput& output, Format format, Tails* tails);
  void Begin(int32_t m) override;
  void Clear() override {}
  void AppendLine(std::string_view row) override;

 private:
  StandardOutput& output_;
  const Format format_;
  Tails* const tails_;
  const std::string_view separator_;
  const char mark_;
  int64_t k_ = 0;
};
