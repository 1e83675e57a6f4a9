// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
import { isTab } from './form.js';

/**
 * A click anywhere but on the box's one button, on the page behind it too,
 * and Tab or Shift+Tab leave the focus on that button, as it stays on a
 * system box's.
 * @param {HTMLDialogElement} dialog
 * @param {HTMLButtonElement} button
 */
export function keepFocusOn(dialog, button) {
  dialog.addEventListener('mousedown', (e) => {
    if (e.target !== button) e.preventDefault();
  });
  dialog.addEventListener('keydown', (e) => {
    if (!isTab(e)) return;
    e.preventDefault();
    button.focus();
  });
}
