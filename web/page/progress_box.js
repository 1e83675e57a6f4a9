// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The progress of a long run, or of a long edit of the output area: a modal
// box with what goes on, a bar and "Отмена". Cancel and Escape both end the
// work; the focus goes back where it was.
import { keepFocusOn } from './modal_box.js';

// The page holds the box (index.html).
const cancelButton = () => /** @type {HTMLButtonElement} */ (document.getElementById('progress-box-cancel'));

export class ProgressBox {
  #dialog = /** @type {HTMLDialogElement} */ (document.getElementById('progress-box'));
  #bar = /** @type {HTMLProgressElement} */ (document.getElementById('progress-box-bar'));
  #label = /** @type {HTMLLabelElement} */ (this.#dialog.querySelector('label'));
  #runLabel = this.#label.textContent ?? '';
  /** @type {HTMLElement | null} */
  #previous = null;

  /** @param {() => void} onCancel  Отмена or Escape */
  constructor(onCancel) {
    const cancel = cancelButton();
    cancel.addEventListener('click', onCancel);
    keepFocusOn(this.#dialog, cancel);
    this.#dialog.addEventListener('cancel', (e) => {
      e.preventDefault();
      onCancel();
    });
  }

  /**
   * Shows the box, saying what goes on: a run's rows by default.
   * @param {string} [label]
   */
  show(label = this.#runLabel) {
    this.#label.textContent = label;
    this.#previous = /** @type {HTMLElement | null} */ (document.activeElement);
    this.#dialog.showModal();
    cancelButton().focus();
  }

  /**
   * The rows the run will write, and those written so far.
   * @param {number} rows
   */
  set total(rows) {
    this.#bar.max = Math.max(rows, 1);
    this.#bar.value = 0;
  }

  /** @param {number} rows */
  set value(rows) {
    this.#bar.value = rows;
  }

  /**
   * How far work has come, from 0 to 1; null while that cannot be told.
   * @param {number | null} fraction
   */
  set fraction(fraction) {
    this.#bar.max = 1;
    if (fraction === null) this.#bar.removeAttribute('value'); else this.#bar.value = fraction;
  }

  hide() {
    if (!this.#dialog.open) return;
    this.#dialog.close();
    this.#previous?.focus({ preventScroll: true });
    this.#previous = null;
  }
}
