// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The window's three actions, as the desktop window has them: Enter in the
// a-field moves on to the m-field, "OK" runs the table into the output area,
// "Повтор" empties both fields. The worker owns the run; the page owns the
// focus, the keys and the boxes.
import { decimalMarkFor, preferredLanguage } from './decimal_mark.js';
import { showErrorBox } from './error_box.js';
import { buildForm } from './form.js';
import { OutputArea } from './output_area.js';
import { ProgressBox } from './progress_box.js';
import { TableRunner } from './table_runner.js';

/** @typedef {import('./clipboard.js').BusyWork} BusyWork */
/** @typedef {import('./form.js').Handler} Handler */
/** @typedef {import('./layout.js').Layout} Layout */
/** @typedef {import('./table_runner.js').RunResult} RunResult */

// While a run goes on, the window takes no input, as the desktop window
// takes none: a second run or "Повтор" under the running one would pull the
// output area and the texts from under it. So while the output area is busy
// with a long edit.
const inputEvents = ['keydown', 'keypress', 'keyup', 'beforeinput', 'pointerdown', 'mousedown', 'mouseup', 'click',
  'dblclick', 'auxclick', 'contextmenu', 'paste', 'cut', 'drop', 'dragstart'];

/**
 * @param {HTMLElement} host
 * @param {() => boolean} isBusy
 */
function ignoreInputWhile(host, isBusy) {
  for (const type of inputEvents) {
    window.addEventListener(type, (e) => {
      if (!isBusy() || !host.contains(/** @type {Node | null} */ (e.target))) return;
      e.preventDefault();
      e.stopImmediatePropagation();
    }, { capture: true });
  }
}

/**
 * A focus moved by the program selects the field's whole text, as Tab does.
 * @param {HTMLInputElement} edit
 */
function focusField(edit) {
  edit.focus();
  edit.select();
}

/** @returns {Promise<void>} */
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));

/**
 * Builds the window from the layout inside `host`.
 * @param {Layout} layout
 * @param {HTMLElement} host
 */
export function createMainWindow(layout, host) {
  const runner = new TableRunner();
  // Cancel ends the run where it is, also while the page is still taking in
  // rows that the worker has finished writing.
  let cancelRun = () => {};
  const progress = new ProgressBox(() => cancelRun());
  let busy = false;
  /** @type {Record<string, HTMLElement>} */
  let controls = {};
  /** @type {OutputArea} */
  let output;
  /** @param {string} name */
  const field = (name) => /** @type {HTMLInputElement} */ (controls[name]);

  async function runIntoOutputArea() {
    if (busy) return;
    busy = true;
    let failure = null;
    try {
      failure = await runTable();
    } finally {
      cancelRun = () => {};
      progress.hide();
      busy = false;
    }
    if (failure !== null) await showErrorBox(failure);
  }

  // Long work of the output area's (a whole table pasted, or copied while
  // the browser takes it): the window takes no input meanwhile, as during a
  // run, shows the busy cursor, and after the quiet time the progress box
  // saying what goes on, whose Отмена stops the work.
  /**
   * @param {string} label
   * @param {BusyWork} work
   */
  async function whileBusy(label, work) {
    if (busy) return;
    busy = true;
    host.classList.add('busy');
    const controller = new AbortController();
    cancelRun = () => controller.abort();
    progress.fraction = null;
    const timer = setTimeout(() => progress.show(label), layout.quietMilliseconds);
    try {
      await work(controller.signal, (fraction) => { progress.fraction = fraction; });
    } finally {
      clearTimeout(timer);
      cancelRun = () => {};
      progress.hide();
      host.classList.remove('busy');
      busy = false;
    }
  }

  /**
   * The run from the click to its last row on the screen. Returns the error
   * box's text of a failed run, shown once the page takes input again.
   * @returns {Promise<string | null>}
   */
  async function runTable() {
    const started = performance.now();
    let written = 0;
    let progressShown = false;
    const showProgress = () => {
      if (progressShown) return;
      progressShown = true;
      progress.show();
    };
    // A page busy with rows could keep the timer waiting; each batch taken
    // in looks at the clock as well.
    const timer = setTimeout(showProgress, layout.quietMilliseconds);
    let cancelled = false;
    cancelRun = () => {
      cancelled = true;
      runner.cancel();
    };
    /** @type {RunResult} */
    let result;
    try {
      result = await runner.run({
        a: field('Edit1').value,
        m: field('Edit2').value,
        mark: decimalMarkFor(preferredLanguage()),
        mostRows: layout.mostRows,
        rowsPerBatch: layout.rowsPerBatch,
      }, {
        cleared(rows) {
          output.clear();
          progress.total = rows;
        },
        rows(bytes, count) {
          output.appendLines(bytes, count);
          written += count;
          progress.value = written;
          if (performance.now() - started >= layout.quietMilliseconds) showProgress();
        },
      });
    } finally {
      clearTimeout(timer);
    }
    output.finishRows();
    await nextFrame();
    const outcome = cancelled ? 'cancelled' : result.outcome;
    // From the click to the last row on the screen, for whoever measures.
    performance.measure('table run', { start: started, detail: { rows: written, outcome } });
    return result.outcome === 'failed' && !cancelled ? result.text : null;
  }

  /** @type {Record<string, Handler>} */
  const handlers = {
    Edit1KeyPress(_sender, key) {
      // The key goes on to the field, which leaves its text as it is.
      if (key === '\r') focusField(field('Edit2'));
    },
    ExecP() {
      runIntoOutputArea();
    },
    ClearP() {
      field('Edit1').value = '';
      field('Edit2').value = '';
      focusField(field('Edit1'));
    },
  };

  // The two-line title over the fields says what the page is for.
  controls = buildForm(layout, host, handlers, 'Label1');
  const memo = /** @type {import('./layout.js').Control} */ (layout.controls.find((control) => control.name === 'Memo1'));
  output = new OutputArea(controls.Memo1, memo.font.lineSpacing, { busy: whileBusy });
  output.appendLines(memo.text);
  output.showQueued();
  ignoreInputWhile(host, () => busy);
  field('Edit1').focus();
  // The browser takes a while to answer for a language the first time: not
  // in the first run's click.
  setTimeout(() => decimalMarkFor(preferredLanguage()));
}
