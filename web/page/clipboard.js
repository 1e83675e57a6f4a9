// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// Copy, cut and paste in the output area. A copy takes the selection from the
// area's text, also what is not in the page; its whole lines are the text's
// own strings, joined only when the engine reads them, so the page's own part
// of copying a whole table is a few hundred references. The engine then takes
// the text. A long text (a trusted copy) goes to the system clipboard through
// the Clipboard API, which says when the engine has it: the page shows it is
// busy until then. A long pasted text is cut into lines a part at a time,
// with the page answering in between.
import { isCollapsed, ordered } from './positions.js';
import { LineCutter } from './text_lines.js';

/** @typedef {import('./edit_history.js').EditKind} EditKind */
/** @typedef {import('./positions.js').Position} Position */
/** @typedef {import('./positions.js').Range} Range */
/** @typedef {import('./positions.js').Selection} Selection */
/** @typedef {import('./text_lines.js').TextSlice} TextSlice */
/** @typedef {import('./text_lines.js').TextSource} TextSource */

/**
 * Long work, given a signal that says it is to stop and a way to tell how
 * far it has come (from 0 to 1, null while that cannot be told).
 * @callback BusyWork
 * @param {AbortSignal} signal
 * @param {(fraction: number | null) => void} progress
 * @returns {Promise<void>}
 */

/**
 * What the clipboard may do with the output area.
 * @typedef {object} ClipboardTarget
 * @property {TextSource} text  the text, to read
 * @property {() => Selection} selection  the selection as the browser shows it, in the text's positions
 * @property {(from: Position, to: Position, text: string | TextSlice, options: { kind: EditKind }) => void} replace
 *   replaces the text between two positions, as one step of undo of its kind, the caret after it
 * @property {() => void} undo
 * @property {(label: string, work: BusyWork) => unknown} busy  runs long work as the window runs a long
 *   run: it takes no input meanwhile, says `label` and gives the user a way to stop it
 */

// Texts this long (about 130,000 rows) take an engine long to take or give.
const longText = 1 << 22;
// How long one part of cutting a pasted text into lines may hold the page.
const stepMilliseconds = 8;

const nextTask = () => new Promise((resolve) => setTimeout(resolve));

// The Clipboard API, where the page may use it (a secure context).
const clipboardApi = () => /** @type {{ writeText?: (text: string) => Promise<void> } | undefined} */ (navigator.clipboard);

/**
 * For whoever measures: the page's own part of a copy, a cut or a paste
 * since `start`, in milliseconds, apart from the engine's taking or giving
 * of the text.
 * @param {'copy' | 'cut' | 'paste'} kind
 * @param {number} start
 * @param {number} [own]
 */
const measureOwnPart = (kind, start, own = performance.now() - start) =>
  performance.measure('clipboard', { start, end: performance.now(), detail: { kind, own } });
/**
 * Resolves to false once the signal says to stop.
 * @param {AbortSignal} signal
 * @returns {Promise<false>}
 */
const aborted = (signal) => new Promise((resolve) => signal.addEventListener('abort', () => resolve(false), { once: true }));

export class Clipboard {
  #area;

  /**
   * @param {HTMLElement} element  the area
   * @param {ClipboardTarget} area  what the clipboard does with it
   */
  constructor(element, area) {
    this.#area = area;
    element.addEventListener('copy', (e) => this.#onCopy(e, false));
    element.addEventListener('cut', (e) => this.#onCopy(e, true));
    element.addEventListener('paste', (e) => this.#onPaste(e));
  }

  /**
   * @param {ClipboardEvent} e
   * @param {boolean} cut
   */
  #onCopy(e, cut) {
    const started = performance.now();
    const area = this.#area;
    const selection = area.selection();
    if (isCollapsed(selection)) return;
    e.preventDefault();
    const { from, to } = ordered(selection);
    const slice = area.text.slice(from, to);
    const text = slice.toString();
    measureOwnPart(cut ? 'cut' : 'copy', started);
    // A copy event sent by a script carries a clipboard of its own, for the
    // text; only the user's copy reaches the system's clipboard.
    if (e.isTrusted && slice.length >= longText && clipboardApi()?.writeText) {
      this.#copyLong(text, cut ? { from, to } : null);
      return;
    }
    // An event with no clipboard (a script's) takes nothing: nothing is cut.
    if (!e.clipboardData) return;
    e.clipboardData.setData('text/plain', text);
    if (cut) area.replace(from, to, '', { kind: 'cut' });
  }

  /**
   * Hands a long text to the system's clipboard and waits, busy, until it
   * has it. A cut whose text the clipboard did not take (refused, or
   * Отмена) is taken back.
   * @param {string} text
   * @param {Range | null} cut  the text cut, or null for a copy
   */
  #copyLong(text, cut) {
    const area = this.#area;
    const written = navigator.clipboard.writeText(text).then(() => true, () => false);
    if (cut) area.replace(cut.from, cut.to, '', { kind: 'cut' });
    area.busy(cut ? 'Вырезание в буфер обмена' : 'Копирование в буфер обмена', async (signal) => {
      const taken = await Promise.race([written, aborted(signal)]);
      if (!taken && cut) area.undo();
    });
  }

  /**
   * A paste takes the clipboard's text from the paste itself: the input
   * event that follows it does not carry it in every engine.
   * @param {ClipboardEvent} e
   */
  #onPaste(e) {
    const pasted = e.clipboardData?.getData('text/plain');
    if (pasted === undefined) return;
    const pasteStarted = performance.now();
    let started = pasteStarted;
    e.preventDefault();
    const area = this.#area;
    const { from, to } = ordered(area.selection());
    const text = pasted.includes('\r') ? pasted.replace(/\r\n?/g, '\n') : pasted;
    if (text.length < longText) {
      area.replace(from, to, text, { kind: 'paste' });
      measureOwnPart('paste', pasteStarted);
      return;
    }
    let own = 0;
    area.busy('Вставка из буфера обмена', async (signal, progress) => {
      const cutter = new LineCutter(text);
      while (!cutter.done) {
        const until = performance.now() + stepMilliseconds;
        while (!cutter.done && performance.now() < until) cutter.step();
        progress(cutter.offset / text.length);
        own += performance.now() - started;
        await nextTask();
        if (signal.aborted) return;
        started = performance.now();
      }
      area.replace(from, to, cutter.slice(), { kind: 'paste' });
      measureOwnPart('paste', pasteStarted, own + performance.now() - started);
    });
  }
}
