// A probability table run into the memo, with a window that stays alive while
// the rows come: they go in in large batches, the window repaints between
// them, and a run that takes a while shows its progress with a Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "platform/memo.h"

// The most rows a run writes into the window. The memo keeps about 200 bytes a
// row, and copying all of them to the clipboard and pasting them elsewhere
// takes about 100 more: 2 million rows peak near 630 MB and fill in about
// 10 s (3 million: 930 MB, 15 s; 5 million: 1.5 GB, 27 s), which leaves room
// under 2 GiB for what stays behind, such as the clipboard's copies of an
// earlier table. poisson-table has no bound.
inline constexpr int32_t kMostRowsInWindow = 2'000'000;

// After this long a run shows its progress dialog.
inline constexpr int kQuietMilliseconds = 500;

// Rows that go into the memo in one edit; between two batches the window
// repaints, about every 40 ms.
inline constexpr int kRowsPerBatch = 16'384;

// Runs the table on the two texts into the memo. A failure leaves by its
// exception with every row written before it shown in the memo; an m above
// kMostRowsInWindow is refused before the memo is cleared. The user's Cancel,
// or a request to close the window, ends the run quietly with the rows so far;
// the window closes once the run has ended.
void RunTableInMemo(const std::string& textA, const std::string& textM, TMemo& memo);
