// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The page's side of a run: the Web Worker that holds the table library runs
// it, and this hands the run's events to the page as they come. Cancelling
// ends the worker at once, whatever row it is at; the next run gets a fresh
// one.

export class TableRunner {
  #worker = null;
  #current = null;

  // The first worker starts with the page, so that the library is compiled
  // before the first run.
  constructor() {
    this.#startWorker();
  }

  // Runs the table on the two texts; `sink.cleared(rows)` when the run
  // clears the output area, `sink.rows(bytes, count)` for each batch of rows
  // (ASCII, each row ending in "\n").
  // Resolves to { outcome: 'done' }, { outcome: 'failed', text } with the
  // error box's text, or { outcome: 'cancelled' }.
  run(request, sink) {
    if (this.#current) throw new Error('A run is going already');
    if (!this.#worker) this.#startWorker();
    return new Promise((resolve) => {
      this.#current = { sink, resolve };
      this.#worker.postMessage(request);
    });
  }

  cancel() {
    if (!this.#current) return;
    this.#stopWorker();
    this.#finish({ outcome: 'cancelled' });
  }

  #startWorker() {
    this.#worker = new Worker(new URL('./run_worker.js', import.meta.url), { type: 'module' });
    this.#worker.addEventListener('message', (e) => this.#onMessage(e.data));
    // A worker that cannot load (its files out of reach) or that breaks
    // fails the run; the next run tries a fresh one.
    this.#worker.addEventListener('error', (e) => {
      e.preventDefault();
      this.#stopWorker();
      const reason = (e.message || 'its script did not load').replace(/\.+$/, '');
      this.#finish({ outcome: 'failed', text: `The table could not be loaded: ${reason}.` });
    });
  }

  #stopWorker() {
    this.#worker.terminate();
    this.#worker = null;
  }

  #onMessage(message) {
    if (!this.#current) return;
    switch (message.type) {
      case 'cleared':
        this.#current.sink.cleared(message.rows);
        break;
      case 'rows':
        this.#current.sink.rows(message.bytes, message.count);
        break;
      case 'done':
        this.#finish({ outcome: 'done' });
        break;
      case 'failed':
        this.#finish({ outcome: 'failed', text: message.text });
        break;
    }
  }

  #finish(result) {
    const current = this.#current;
    this.#current = null;
    current?.resolve(result);
  }
}
