// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A hold on the runs that a window's button starts, for tests that must see a
// run in its middle on any machine, quick, slow or busy: a run stops in its
// first turn of the event loop until its progress must show, and once the
// dialog is up the run stands still until the dialog is cancelled or the
// window is asked to close. The run, its dialog and its ending are the
// window's own; only the time between two batches is the test's.
#pragma once

#include <functional>

class QProgressDialog;
class QWidget;
class TButton;

// Wraps the button's OnClick. Each run it starts that lasts beyond its first
// batch is held, and `held` is called once it stands still, from inside the
// run, with its dialog: the dialog's value is the count of rows written, and
// the run writes none more before it ends. A run of one batch or less ends as
// the window ends it.
void HoldRunsOf(TButton& button, std::function<void(QProgressDialog& progress)> held);

// The same hold for one long action of `window`'s form other than a run,
// such as saving a table: runs `action` and holds the LongAction it starts.
void HoldDuring(QWidget* window, const std::function<void()>& action,
                std::function<void(QProgressDialog& progress)> held);
