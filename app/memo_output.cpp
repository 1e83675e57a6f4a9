// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/memo_output.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/long_action.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// The user ended the run. Not an Exception: there is nothing to report.
struct RunCancelled {};

// The output area of a run on the memo: rows go in in batches, and between
// two batches the window repaints and hears the user.
class MemoOutput final : public OutputArea {
 public:
  MemoOutput(TMemo& memo, std::function<void()> cleared) : memo_(memo), cleared_(std::move(cleared)) {}
  ~MemoOutput() override { memo_.EndUpdate(); }
  MemoOutput(const MemoOutput&) = delete;
  MemoOutput& operator=(const MemoOutput&) = delete;

  void Begin(int32_t m) override {
    CheckRowsFitWindow(m);
    m_ = m;
  }

  void Clear() override {
    memo_.Clear();
    if (cleared_) {
      ProgramFloatingPointMode qtMode;
      cleared_();
    }
    memo_.BeginUpdate();
    action_.emplace(memo_, m_, kQuietMilliseconds, ProgressTexts{"Вывод строк в окно", "Отмена"});
  }

  void AppendLine(std::string_view line) override {
    memo_.AppendLine(line);
    if (++written_ % kRowsPerBatch == 0) Yield();
  }

 private:
  void Yield() {
    memo_.EndUpdate();
    {
      // Qt's own arithmetic must leave no flag behind for the run's next test.
      ProgramFloatingPointMode qtMode;
      if (!action_->GoOn(written_)) throw RunCancelled();
    }
    memo_.BeginUpdate();
  }

  TMemo& memo_;
  std::function<void()> cleared_;
  int32_t m_ = 0;
  int32_t written_ = 0;
  std::optional<LongAction> action_;
};

}  // namespace

void CheckRowsFitWindow(int32_t m) {
  if (m > kMostRowsInWindow)
    throw Exception("m = " + std::to_string(m) + " is more rows than the window holds (at most " +
                    std::to_string(kMostRowsInWindow) + "); poisson-table writes tables of any length");
}

void RunTableInMemo(const std::string& textA, const std::string& textM, TMemo& memo,
                    const std::function<void(const RunTexts& run)>& shown) {
  MemoOutput output(memo, shown ? std::function<void()>([&] { shown(RunTexts{textA, textM}); }) : nullptr);
  try {
    RunTable(textA, textM, output);
  } catch (const RunCancelled&) {
    // The rows so far are in the memo already.
  }
}
