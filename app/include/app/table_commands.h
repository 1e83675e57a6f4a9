// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's commands beyond the window's design, in its context
// menu after Qt's own and as keys while it has the focus:
//   "График" (Ctrl+G): the chart of the run the output area shows, in a
//   window of its own (chart_window.h);
//   "Сохранить как…" (Ctrl+S): that run's table as a text file
//   (table_file.h).
// Both work from the run's texts, never from the output area's text, which
// the user may have changed; before the first run that reaches the output
// area they are greyed out.
#pragma once

#include <QPointer>
#include <optional>

#include "app/chart_window.h"
#include "app/memo_output.h"
#include "platform/memo.h"

class QAction;

class TableCommands {
 public:
  explicit TableCommands(TMemo& memo);
  TableCommands(const TableCommands&) = delete;
  TableCommands& operator=(const TableCommands&) = delete;

  // The memo now shows this run's rows.
  void Shows(const RunTexts& run);

  // "График": computes the chart (with its progress and a Cancel when it
  // takes a while) and shows it, in the chart window when one is open.
  void ShowChart();
  // "Сохранить как…": asks for a file and saves the table there.
  void SaveTable();

  // The open chart window, if any.
  ChartWindow* Chart() const { return chart_; }

 private:
  TMemo& memo_;
  std::optional<RunTexts> shown_;
  QAction* chartCommand_;
  QAction* saveCommand_;
  QPointer<ChartWindow> chart_;
};
