// The output area of a run, on the memo. Rows collect in one text and go into
// the memo in a single edit when the run ends, also when it ends by an
// exception: the window does not repaint during a handler anyway, and one
// insertion is an order of magnitude faster than one per row.
#pragma once

#include <QString>
#include <string_view>

#include "platform/memo.h"
#include "table/table.h"

class MemoOutput final : public OutputArea {
 public:
  explicit MemoOutput(TMemo& memo) : memo_(memo) {}
  ~MemoOutput() override {
    if (!rows_.isEmpty()) memo_.AppendLines(rows_);
  }
  MemoOutput(const MemoOutput&) = delete;
  MemoOutput& operator=(const MemoOutput&) = delete;

  void Clear() override {
    rows_.clear();
    memo_.Clear();
  }
  void AppendLine(std::string_view line) override {
    rows_ += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    rows_ += QLatin1Char('\n');
  }

 private:
  TMemo& memo_;
  QString rows_;
};
