// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A click anywhere but on the box's one button, on the page behind it too,
// leaves the focus on that button, as it stays on a system box's.
export function keepFocusOn(dialog, button) {
  dialog.addEventListener('mousedown', (e) => {
    if (e.target !== button) e.preventDefault();
  });
}
