// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "exact_lines.h"

#include <string>

void WriteExactRows(const ExactDecimal& a, int digits, bool cumulative, int32_t m, Format format,
                    StandardOutput& output) {
  // Built before the header is appended, so that whatever its constructor throws leaves standard
  // output as it was.
  ExactRows rows(a, digits, cumulative, m);
  output.Append(HeaderLine(format, cumulative));
  const std::string_view separator = Separator(format);
  const char mark = MarkOf(format);
  std::string line;
  for (int32_t k = 1; k <= m; ++k) {
    const ExactRow& row = rows.Next();
    // One string is reused for every row; clearing it keeps its capacity.
    line.clear();
    // The row layout comes whole from AppendRowText. CSV and TSV are assembled here from k and the
    // row's values, each in scientific form with MarkOf's mark, which is '.' for both.
    if (format == Format::kRows) {
      AppendRowText(line, row, cumulative, mark);
    } else {
      line += std::to_string(row.k);
      line += separator;
      AppendScientific(line, row.term, mark);
      if (cumulative) {
        line += separator;
        AppendScientific(line, row.lower, mark);
        line += separator;
        AppendScientific(line, row.upper, mark);
      }
    }
    line += '\n';
    output.Append(line);
    if (k == m) break;  // ++k would overflow at m = 2147483647
  }
}
