// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The progress of a long run, or of a long edit of the output area: a modal
// box with what goes on, a bar and "Отмена". Cancel and Escape both end the
// work; the focus goes back where it was.
import { keepFocusOn } from './modal_box.js';

export class ProgressBox {
  #dialog = document.getElementById('progress-box');
  #bar = document.getElementById('progress-box-bar');
  #label = this.#dialog.querySelector('label');
  #runLabel = this.#label.textContent;
  #previous = null;

  constructor(onCancel) {
    const cancel = document.getElementById('progress-box-cancel');
    cancel.addEventListener('click', onCancel);
    keepFocusOn(this.#dialog, cancel);
    this.#dialog.addEventListener('cancel', (e) => {
      e.preventDefault();
      onCancel();
    });
  }

  // Shows the box, saying what goes on: a run's rows by default.
  show(label = this.#runLabel) {
    this.#label.textContent = label;
    this.#previous = document.activeElement;
    this.#dialog.showModal();
    document.getElementById('progress-box-cancel').focus();
  }

  // The rows the run will write, and those written so far.
  set total(rows) {
    this.#bar.max = Math.max(rows, 1);
    this.#bar.value = 0;
  }

  set value(rows) {
    this.#bar.value = rows;
  }

  // How far work has come, from 0 to 1; null while that cannot be told.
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
