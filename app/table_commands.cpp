// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/table_commands.h"

#include <QAction>
#include <utility>

#include "app/save_dialog.h"
#include "app/table_file.h"
#include "platform/long_action.h"
#include "table/floating_point.h"
#include "table/table.h"

TableCommands::TableCommands(TMemo& memo)
    : memo_(memo),
      chartCommand_(memo.AddCommand("График", QKeySequence(Qt::CTRL | Qt::Key_G), [this](TObject*) { ShowChart(); })),
      saveCommand_(memo.AddCommand("Сохранить как…", QKeySequence(Qt::CTRL | Qt::Key_S),
                                   [this](TObject*) { SaveTable(); })) {
  chartCommand_->setEnabled(false);
  saveCommand_->setEnabled(false);
}

void TableCommands::Shows(const RunTexts& run) {
  shown_ = run;
  chartCommand_->setEnabled(true);
  saveCommand_->setEnabled(true);
}

void TableCommands::ShowChart() {
  if (!shown_) return;
  std::optional<RunChart> chart;
  {
    // The window held at most this many rows of the run.
    const int32_t m = TextToInteger(shown_->m);
    LongAction action(memo_, m, kQuietMilliseconds, ProgressTexts{"Построение графика", "Отмена"});
    chart = ChartOfRun(shown_->a, shown_->m, [&](int32_t rows) {
      // Qt's own arithmetic must leave no flag behind for the run's next test.
      ProgramFloatingPointMode qtMode;
      return action.GoOn(rows);
    });
  }
  if (!chart) return;
  if (chart_ != nullptr) {
    chart_->SetChart(std::move(*chart));
  } else {
    chart_ = new ChartWindow(std::move(*chart), memo_.QtWidget()->window());
  }
  chart_->show();
  chart_->raise();
  chart_->activateWindow();
  // A screen reader starts with the chart and its description.
  chart_->View()->setFocus(Qt::ActiveWindowFocusReason);
}

void TableCommands::SaveTable() {
  if (!shown_) return;
  const QString path = AskFileToSave(memo_.QtWidget()->window(), QStringLiteral("Сохранить таблицу"),
                                     TableFileName(shown_->a, shown_->m),
                                     {{QStringLiteral("Текст"), QStringLiteral("txt")}});
  if (!path.isEmpty()) SaveTableToFile(*shown_, path, memo_);
}
