// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The page's side of a run: the Web Worker that holds the table library runs
// it, and this hands the run's events to the page as they come. Cancelling
// ends the worker at once, whatever row it is at; the next run gets a fresh
// one.

/**
 * What a run is asked for: the two texts as the user typed them, the
 * decimal mark, the window's bound on m and the rows a batch holds.
 * @typedef {object} RunRequest
 * @property {string} a
 * @property {string} m
 * @property {string} mark
 * @property {number} mostRows
 * @property {number} rowsPerBatch
 */

/**
 * Where a run's events go: `cleared(rows)` when the run clears the output
 * area, with the rows it will write; `rows(bytes, count)` for each batch of
 * rows (ASCII, each row ending in "\n").
 * @typedef {object} RunSink
 * @property {(rows: number) => void} cleared
 * @property {(bytes: Uint8Array, count: number) => void} rows
 */

/**
 * How a run ended; a failed run's `text` is the error box's.
 * @typedef {{ outcome: 'done' } | { outcome: 'failed', text: string } | { outcome: 'cancelled' }} RunResult
 */

/**
 * What the worker says (run_worker.js).
 * @typedef {{ type: 'cleared', rows: number } | { type: 'rows', bytes: Uint8Array, count: number } |
 *   { type: 'done' } | { type: 'failed', text: string }} WorkerMessage
 */

export class TableRunner {
  /** @type {Worker | null} */
  #worker = null;
  /** @type {{ sink: RunSink, resolve: (result: RunResult) => void } | null} */
  #current = null;

  // The first worker starts with the page, so that the library is compiled
  // before the first run.
  constructor() {
    this.#startWorker();
  }

  /**
   * Runs the table; the run's events go to `sink` as they come. Resolves to
   * how the run ended.
   * @param {RunRequest} request
   * @param {RunSink} sink
   * @returns {Promise<RunResult>}
   */
  run(request, sink) {
    if (this.#current) throw new Error('A run is going already');
    const worker = this.#worker ?? this.#startWorker();
    return new Promise((resolve) => {
      this.#current = { sink, resolve };
      worker.postMessage(request);
    });
  }

  cancel() {
    if (!this.#current) return;
    this.#stopWorker();
    this.#finish({ outcome: 'cancelled' });
  }

  #startWorker() {
    const worker = new Worker(new URL('./run_worker.js', import.meta.url), { type: 'module' });
    this.#worker = worker;
    worker.addEventListener('message', (e) => this.#onMessage(e.data));
    // A worker that cannot load (its files out of reach) or that breaks
    // fails the run; the next run tries a fresh one.
    worker.addEventListener('error', (e) => {
      e.preventDefault();
      this.#stopWorker();
      const reason = (e.message || 'its script did not load').replace(/\.+$/, '');
      this.#finish({ outcome: 'failed', text: `The table could not be loaded: ${reason}.` });
    });
    return worker;
  }

  #stopWorker() {
    this.#worker?.terminate();
    this.#worker = null;
  }

  /** @param {WorkerMessage} message */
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

  /** @param {RunResult} result */
  #finish(result) {
    const current = this.#current;
    this.#current = null;
    current?.resolve(result);
  }
}
