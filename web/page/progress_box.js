// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The progress of a long run: a modal box with a bar and "Отмена". Cancel and
// Escape both end the run; the focus goes back where it was.
import { keepFocusOn } from './modal_box.js';

export class ProgressBox {
  #dialog = document.getElementById('progress-box');
  #bar = document.getElementById('progress-box-bar');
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

  show() {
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

  hide() {
    if (!this.#dialog.open) return;
    this.#dialog.close();
    this.#previous?.focus({ preventScroll: true });
    this.#previous = null;
  }
}
