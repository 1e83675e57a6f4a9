// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Rows as they come from the worker, put into the output area a frame at a
// time. However fast the worker writes, the page gets its turn between two
// frames: it takes the user's input, shows the progress and paints.

// Rows go in until this much of a frame is used, a batch at least.
const frameBudgetMilliseconds = 40;

export class RowFeed {
  #output;
  #onShown;
  #pending = [];
  #scheduled = false;
  #waiting = [];

  // `onShown(count)` after each batch of rows is in the area.
  constructor(output, onShown) {
    this.#output = output;
    this.#onShown = onShown;
  }

  push(text, count) {
    this.#pending.push({ text, count });
    this.#schedule();
  }

  // Resolves once every row pushed so far is in the area.
  drained() {
    if (this.#pending.length === 0) return Promise.resolve();
    return new Promise((resolve) => this.#waiting.push(resolve));
  }

  // Drops the rows not shown yet.
  discard() {
    this.#pending = [];
    this.#wake();
  }

  #schedule() {
    if (this.#scheduled) return;
    this.#scheduled = true;
    // A hidden page gets no frames; its rows go in all the same.
    const next = () => this.#feed();
    if (document.hidden) setTimeout(next); else requestAnimationFrame(next);
  }

  #feed() {
    this.#scheduled = false;
    const started = performance.now();
    while (this.#pending.length > 0) {
      const { text, count } = this.#pending.shift();
      this.#output.appendLines(text);
      this.#onShown(count);
      if (performance.now() - started >= frameBudgetMilliseconds) break;
    }
    if (this.#pending.length > 0) this.#schedule(); else this.#wake();
  }

  #wake() {
    for (const resolve of this.#waiting.splice(0)) resolve();
  }
}
