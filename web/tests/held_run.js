// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Stands between the page and its Web Worker, so that a test chooses the
// moments of a run instead of racing it. The test server puts this script in
// before the page's own scripts. Until a test calls heldRun.hold(), the
// worker's messages go straight through; from then on they wait, in order,
// until the test lets them through one at a time, or lets them all go.
// terminate() reaches the worker, drops whatever it had sent that is still
// held, and ends the holding.
//
// It offers what the page uses of a Worker: postMessage, terminate and
// listeners added with addEventListener.
//
// The system clipboard is stood in for the same way: after
// heldRun.holdClipboard(), a text the page writes to the clipboard waits, and
// the page with it, until the test calls heldRun.releaseClipboard(), which
// answers that the clipboard has taken it (the real one is left alone).
'use strict';

(() => {
  const RealWorker = window.Worker;
  const held = [];
  let holding = false;
  // When the page last asked a worker for something: the start of its run.
  let postedAt = null;

  // The events are the page's own copies: an event that reached the real
  // worker's listeners cannot be given to the page's later.
  function copyOf(event) {
    if (event instanceof MessageEvent) return new MessageEvent(event.type, { data: event.data });
    if (event instanceof ErrorEvent) {
      const { message, filename, lineno, colno, error } = event;
      return new ErrorEvent(event.type, { message, filename, lineno, colno, error, cancelable: true });
    }
    return new Event(event.type, { cancelable: true });
  }

  class HeldWorker extends EventTarget {
    #worker;

    constructor(url, options) {
      super();
      this.#worker = new RealWorker(url, options);
      for (const type of ['message', 'messageerror', 'error']) {
        this.#worker.addEventListener(type, (event) => {
          const copy = copyOf(event);
          // A held error is the page's to handle later, not the console's now.
          if (holding) {
            event.preventDefault();
            held.push({ worker: this, event: copy });
          } else if (!this.dispatchEvent(copy)) {
            event.preventDefault();
          }
        });
      }
    }

    postMessage(message, transfer) {
      postedAt = performance.now();
      this.#worker.postMessage(message, transfer);
    }

    // Ends the held run: the next worker's messages go straight through.
    terminate() {
      this.#worker.terminate();
      for (let i = held.length - 1; i >= 0; --i) if (held[i].worker === this) held.splice(i, 1);
      holding = false;
    }
  }

  window.Worker = HeldWorker;

  const clipboardWrites = [];
  let holdingClipboard = false;
  const writeText = navigator.clipboard?.writeText.bind(navigator.clipboard);
  if (writeText) {
    navigator.clipboard.writeText = (text) => {
      if (!holdingClipboard) return writeText(text);
      return new Promise((resolve) => clipboardWrites.push(resolve));
    };
  }

  window.heldRun = {
    // From now on the worker's messages wait for release().
    hold() {
      holding = true;
    },
    // How many messages wait.
    waiting() {
      return held.length;
    },
    // Lets the next `count` messages through; says what each was: the
    // message itself, a batch of rows by its count only, or the event's type.
    release(count = 1) {
      return held.splice(0, count).map(({ worker, event }) => {
        worker.dispatchEvent(event);
        if (event.type !== 'message') return { type: event.type };
        const { type, count: rows } = event.data;
        return type === 'rows' ? { type, count: rows } : event.data;
      });
    },
    // Stops holding and lets everything through.
    letGo() {
      holding = false;
      return window.heldRun.release(held.length);
    },
    get postedAt() {
      return postedAt;
    },
    holdClipboard() {
      holdingClipboard = true;
    },
    // Answers every held write as taken, and stops holding.
    releaseClipboard() {
      holdingClipboard = false;
      for (const taken of clipboardWrites.splice(0)) taken();
    },
  };
})();
