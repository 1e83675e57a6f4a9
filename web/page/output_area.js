// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The output area: an editable plain-text field that wraps, fed with whole
// lines, and able to hold millions of them. This keeps its text, its
// selection and every change of them, and has its parts show them:
//
// - the text (text_lines.js) and what the user changed in it
//   (edit_history.js), places in it and what an edit does to them
//   (positions.js);
// - where the view stands and which lines the page holds around it
//   (viewport.js: where each line stands, line_map.js; their elements and
//   the browser's selection among them, line_view.js);
// - what a screen reader is told of the caret (caret_description.js);
// - typing, input methods and the keys (typing.js, key_commands.js), and the
//   clipboard (clipboard.js), which change the text only through what this
//   hands them.
import { CaretDescription } from './caret_description.js';
import { Clipboard } from './clipboard.js';
import { EditHistory } from './edit_history.js';
import { LineView } from './line_view.js';
import { collapsedAt, start } from './positions.js';
import { countLineBreaks, TextLines } from './text_lines.js';
import { Typing } from './typing.js';
import { Viewport } from './viewport.js';

/** @typedef {import('./clipboard.js').BusyWork} BusyWork */
/** @typedef {import('./clipboard.js').ClipboardTarget} ClipboardTarget */
/** @typedef {import('./edit_history.js').Edit} Edit */
/** @typedef {import('./edit_history.js').EditKind} EditKind */
/** @typedef {import('./positions.js').Position} Position */
/** @typedef {import('./positions.js').Selection} Selection */
/** @typedef {import('./text_lines.js').TextSlice} TextSlice */
/** @typedef {import('./typing.js').TypingTarget} TypingTarget */

/**
 * Runs long work (a whole table pasted or copied) the way the window runs a
 * long run.
 * @callback Busy
 * @param {string} label  what goes on, for the user
 * @param {BusyWork} work
 * @returns {unknown}
 */

/**
 * How an edit goes in: as one step of undo of its kind (unless `record` is
 * false), and leaving `select` selected, or the caret after what went in.
 * @typedef {object} EditOptions
 * @property {EditKind} [kind]
 * @property {boolean} [record]
 * @property {Selection | null} [select]
 */

// Busy work without a window around it: it just runs.
/** @type {Busy} */
const justRun = (_label, work) => work(new AbortController().signal, () => {});

export class OutputArea {
  #lines = new TextLines();
  #history = new EditHistory();
  /** @type {Selection} */
  #selection = collapsedAt(start);
  #view;
  #viewport;
  #description;
  #pointerDown = false;
  // Counts the runs' rows coming in: reading rows into strings stops for
  // them.
  #rowsComing = 0;

  /**
   * @param {HTMLElement} element
   * @param {number} lineHeight
   * @param {{ busy?: Busy }} [options]  `busy` runs long work: see Busy
   */
  constructor(element, lineHeight, { busy = justRun } = {}) {
    const lines = this.#lines;
    this.#view = new LineView(element, lines);
    this.#viewport = new Viewport(element, lineHeight, lines, this.#view, () => this.#selection);
    this.#description = new CaretDescription(element, () => ({ line: this.#selection.focus.line, lines: lines.lineCount }));
    element.addEventListener('scroll', () => {
      // A run's batch is on its way: it lays the view out anyway.
      if (this.#viewport.followQueued) return;
      this.#takeSelection();
      if (this.#viewport.scrolled()) this.#description.update();
    }, { passive: true });
    element.addEventListener('mousedown', () => { this.#pointerDown = true; });
    window.addEventListener('mouseup', () => { this.#pointerDown = false; }, { capture: true });
    element.addEventListener('focus', () => {
      // A click places the caret itself. Focus by the keyboard or the
      // program finds the caret and the view where they were: the browser
      // would have put the caret at the start and scrolled there.
      if (!this.#pointerDown) this.#render();
    });
    document.addEventListener('selectionchange', () => {
      this.#takeSelection();
      this.#description.update();
    });
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) this.showQueued();
    });
    /** @type {TypingTarget & ClipboardTarget} */
    const editing = {
      text: lines,
      selection: () => {
        this.#takeSelection();
        return this.#selection;
      },
      replace: (from, to, text, { kind }) => {
        this.#replace(from, to, text, { kind });
      },
      selectAll: () => this.#select({ anchor: start, focus: lines.end }),
      undo: () => this.#apply(this.#history.undo()),
      redo: () => this.#apply(this.#history.redo()),
      goTo: (where, extend) => this.#goTo(where, extend),
      positionOf: (node, offset) => this.#view.textPosition(node, offset),
      compose: (line) => this.#view.compose(line),
      readBack: (kind) => this.#readBack(kind),
      revealCaret: (announce) => {
        this.#takeSelection();
        this.#viewport.reveal(this.#selection.focus);
        if (announce) this.#description.announce();
      },
      busy,
    };
    new Typing(element, editing);
    new Clipboard(element, editing);
    this.#viewport.render();
  }

  clear() {
    ++this.#rowsComing;
    this.#lines.clear();
    this.#history.clear();
    this.#selection = collapsedAt(start);
    this.#viewport.clear();
    this.#render();
  }

  /**
   * Adds whole lines, each ending in "\n", before the last line: a string,
   * or ASCII bytes with `count` given. The caret goes to the end and the
   * view follows it, as each batch of a run does (see Viewport.followEnd).
   * @param {string | Uint8Array} text
   * @param {number} [count]
   */
  appendLines(text, count = countLineBreaks(/** @type {string} */ (text))) {
    ++this.#rowsComing;
    const change = this.#lines.appendLines(text, count);
    this.#selection = collapsedAt(this.#lines.end);
    this.#viewport.followEnd(change, () => this.showQueued());
  }

  // Shows at once what appendLines has not shown yet.
  showQueued() {
    if (!this.#viewport.showQueued()) return;
    this.#showSelection();
    this.#description.update();
  }

  // A run has written its last row: shows what is queued and, once the page
  // is idle, reads the run's rows into strings a batch at a time, so that a
  // copy of many of them hands the browser strings it has already.
  finishRows() {
    this.showQueued();
    const rows = ++this.#rowsComing;
    const whenIdle = window.requestIdleCallback ?? ((/** @type {IdleRequestCallback} */ work) => setTimeout(work));
    // A batch takes a few milliseconds: as many as the idle time holds.
    /** @param {IdleDeadline} [idle] */
    const next = (idle) => {
      if (rows !== this.#rowsComing) return;
      do {
        if (!this.#lines.decodeNext()) return;
      } while ((idle?.timeRemaining() ?? 0) > 10);
      whenIdle(next);
    };
    whenIdle(next);
  }

  /** @param {Selection} selection */
  #select(selection) {
    this.#selection = selection;
    this.#render();
  }

  /**
   * Ctrl+Home, Ctrl+End: the caret to the start or the end, selecting with
   * Shift; a screen reader hears where it is.
   * @param {'start' | 'end'} where
   * @param {boolean} extend
   */
  #goTo(where, extend) {
    this.#takeSelection();
    const to = where === 'start' ? start : this.#lines.end;
    this.#selection = { anchor: extend ? this.#selection.anchor : to, focus: to };
    this.#description.announce();
    this.#viewport.goTo(where);
    this.#showSelection();
    this.#description.update();
  }

  /**
   * Replaces the text between two positions with a string or a TextSlice,
   * keeps it for undo (see EditOptions), and shows it.
   * @param {Position} from
   * @param {Position} to
   * @param {string | TextSlice} text
   * @param {EditOptions} [options]
   */
  #replace(from, to, text, { kind = 'edit', record = true, select = null } = {}) {
    const removed = this.#lines.slice(from, to);
    const change = this.#lines.replace(from, to, text);
    if (record) this.#history.record({ change, removed, inserted: text, kind });
    this.#selection = select ?? collapsedAt(change.end);
    this.#viewport.edited(change);
    this.#viewport.reveal(this.#selection.focus);
    this.#showSelection();
    this.#description.update();
  }

  /**
   * An edit from the history, if there is one.
   * @param {Edit | null} edit
   */
  #apply(edit) {
    if (edit) this.#replace(edit.from, edit.to, edit.text, { record: false, select: edit.select });
  }

  /**
   * Takes into the text what the browser itself changed in the lines in the
   * page (a composition, an input it would not let be cancelled), each line
   * as one step of `kind`.
   * @param {EditKind} kind
   */
  #readBack(kind) {
    for (const line of this.#view.shownLines().reverse()) {
      const shown = this.#view.shownText(line);
      const old = this.#lines.line(line);
      if (shown === null || shown === old) continue;
      let same = 0;
      while (same < Math.min(shown.length, old.length) && shown[same] === old[same]) ++same;
      let sameEnd = 0;
      while (sameEnd < Math.min(shown.length, old.length) - same &&
             shown[shown.length - 1 - sameEnd] === old[old.length - 1 - sameEnd]) ++sameEnd;
      this.#replace({ line, column: same }, { line, column: old.length - sameEnd },
        shown.slice(same, shown.length - sameEnd), { kind });
    }
  }

  // Lays the view out anew, with the selection and what a screen reader is
  // told.
  #render() {
    this.#viewport.render();
    this.#showSelection();
    this.#description.update();
  }

  // The selection the browser shows, as the area's own.
  #takeSelection() {
    const selection = this.#view.selection();
    if (selection) this.#selection = selection;
  }

  // The area's selection, shown in the browser's.
  #showSelection() {
    this.#view.showSelection(this.#selection);
  }
}
