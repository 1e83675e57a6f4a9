// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A probability table run into the memo, with a window that stays alive while
// the rows come: they go in in large batches, the window repaints between
// them, and a run that takes a while shows its progress with a Cancel
// (a LongAction of the platform).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/memo.h"

// The most rows a run writes into the window. The memo keeps about 70 bytes a
// row and a copy on the clipboard about 33 more: 5 million rows fill 380 MB
// and peak near 545 MB once copied and pasted elsewhere, and even the
// clipboard's copy of an earlier full table on top stays well under 1 GiB
// (8 million rows would peak near 850 MB with one copy and pass 1 GiB with
// two). Copying them takes under a second. poisson-table has no bound.
inline constexpr int32_t kMostRowsInWindow = 5'000'000;

// Throws the window's refusal of a run of m rows when m is above
// kMostRowsInWindow: an Exception whose message names m and the bound.
void CheckRowsFitWindow(int32_t m);

// After this long a run shows its progress dialog.
inline constexpr int kQuietMilliseconds = 500;

// Rows that go into the memo in one edit; between two batches the window
// repaints and hears the user, every few tens of milliseconds. Smaller
// batches cost more: each one lays out the last rows and repaints.
inline constexpr int kRowsPerBatch = 65'536;

// The two texts of a run, as typed.
struct RunTexts {
  std::string a, m;
};

// Runs the table on the two texts into the memo. A failure leaves by its
// exception with every row written before it shown in the memo; an m above
// kMostRowsInWindow is refused (CheckRowsFitWindow) before the memo is
// cleared. The user's Cancel, or a request to close the window, ends the run
// quietly with the rows so far; the window closes once the run has ended.
// `shown`, when given, hears of the run as it clears the memo: from then on
// the memo shows this run's rows.
void RunTableInMemo(const std::string& textA, const std::string& textM, TMemo& memo,
                    const std::function<void(const RunTexts& run)>& shown = {});
