// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "table_lines.h"

#include <algorithm>
#include <charconv>

std::string_view Separator(Format format) {
  switch (format) {
    case Format::kRows:
      return "  ";
    case Format::kCsv:
      return ",";
    case Format::kTsv:
      return "\t";
  }
  // Reached only for a value outside the enum, which gets the rows' separator.
  return "  ";
}

char MarkOf(Format format) { return format == Format::kRows ? DecimalMark() : '.'; }

// kCsv with cumulative builds "k" "," "p" ",cdf" ",sf" "\n", that is "k,p,cdf,sf\n".
std::string HeaderLine(Format format, bool cumulative) {
  if (format == Format::kRows) return {};
  const std::string_view s = Separator(format);
  std::string header = "k";
  (header += s) += "p";
  if (cumulative) ((((header += s) += "cdf") += s) += "sf");
  return header += '\n';
}

ColumnLines::ColumnLines(StandardOutput& output, Format format, Tails* tails)
    : output_(output), format_(format), tails_(tails), separator_(Separator(format)), mark_(MarkOf(format)) {}

// Whether tails were given decides the header's columns; m plays no part in it.
void ColumnLines::Begin(int32_t /*m*/) { output_.Append(HeaderLine(format_, tails_ != nullptr)); }

void ColumnLines::AppendLine(std::string_view row) {
  // k's ten digits and a separator beyond the row, the two tails with theirs,
  // the line break.
  char* const line = output_.Reserve(row.size() + 11 + 2 * (2 + kScaledTextCapacity) + 1);
  char* o = line;
  // k_ starts at 0, so the first row is k = 1, in the order the run writes its rows.
  ++k_;
  if (format_ == Format::kRows) {
    std::memcpy(o, row.data(), row.size());
    o += row.size();
  } else {
    o = std::to_chars(o, line + 11, k_).ptr;
    o = std::copy(separator_.begin(), separator_.end(), o);
    // The value stands after "m=...k :  ", its mark after its first digit.
    const std::string_view value = row.substr(row.find(':') + 3);
    std::memcpy(o, value.data(), value.size());
    // The row carries the locale's mark, which is overwritten here with '.': one place after the
    // first digit, or two after a minus sign.
    o[value.front() == '-' ? 2 : 1] = '.';
    o += value.size();
  }
  if (tails_ != nullptr) {
    const TailPair pair = tails_->Next();
    o = std::copy(separator_.begin(), separator_.end(), o);
    o += WriteScaledText(o, pair.at_most, mark_);
    o = std::copy(separator_.begin(), separator_.end(), o);
    o += WriteScaledText(o, pair.above, mark_);
  }
  *o++ = '\n';
  // Only the bytes actually written are counted; the reservation above is a worst case.
  output_.Advance(static_cast<size_t>(o - line));
}
