// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The error box: a modal window over the page with the application title as
// its caption, the error icon, the message and one "OK". The page behind it
// takes no input; afterwards the focus is back where it was.

import { keepFocusOn } from './modal_box.js';

// The page holds the box (index.html).
const box = () => /** @type {HTMLDialogElement} */ (document.getElementById('error-box'));
/** @param {HTMLDialogElement} dialog */
const okButton = (dialog) => /** @type {HTMLButtonElement} */ (dialog.querySelector('button'));

/**
 * Shows the box with a text; resolves once it is closed.
 * @param {string} text
 * @returns {Promise<void>}
 */
export function showErrorBox(text) {
  const dialog = box();
  const previous = /** @type {HTMLElement | null} */ (document.activeElement);
  /** @type {HTMLElement} */ (dialog.querySelector('.text')).textContent = text;
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => {
      previous?.focus({ preventScroll: true });
      resolve();
    }, { once: true });
    dialog.showModal();
    okButton(dialog).focus();
  });
}

export function setUpErrorBox() {
  const dialog = box();
  const ok = okButton(dialog);
  ok.addEventListener('click', () => dialog.close());
  keepFocusOn(dialog, ok);
}
