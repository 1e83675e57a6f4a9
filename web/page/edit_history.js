// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// What the user changed in the output area, for undo and redo. A run's rows
// are not in it: a run starts it anew, as clearing the area does. The text an
// edit removed or put in is kept as a TextSlice, whose whole lines are the
// text's own pieces: a whole table deleted costs a few references here.
import { Change, comparePositions } from './positions.js';
import { TextSlice } from './text_lines.js';

/** @typedef {import('./positions.js').Position} Position */
/** @typedef {import('./positions.js').Selection} Selection */

/**
 * What kind of edit the user made. Characters typed one after another on a
 * line ('typing') undo as one; any other kind is a step of its own.
 * @typedef {'edit' | 'typing' | 'delete' | 'cut' | 'paste' | 'composition'} EditKind
 */

/**
 * An edit to make: replace the text from `from` to `to` with `text`, then
 * select `select`, or leave the caret after the text when it is null.
 * @typedef {object} Edit
 * @property {Position} from
 * @property {Position} to
 * @property {TextSlice} text
 * @property {Selection | null} select
 */

/**
 * One step: the change, the text it took out and the text it put in.
 * @typedef {object} Step
 * @property {Change} change
 * @property {TextSlice} removed
 * @property {TextSlice} inserted
 * @property {EditKind} kind
 */

export class EditHistory {
  /** @type {Step[]} */
  #done = [];
  /** @type {Step[]} */
  #undone = [];

  clear() {
    this.#done = [];
    this.#undone = [];
  }

  /**
   * An edit made: its change, the text it removed and the text it put in
   * (each a string or a TextSlice), and its kind.
   * @param {{ change: Change, removed: string | TextSlice, inserted: string | TextSlice, kind?: EditKind }} edit
   */
  record({ change, removed, inserted, kind = 'edit' }) {
    /** @type {Step} */
    const step = { change, removed: asSlice(removed), inserted: asSlice(inserted), kind };
    this.#undone = [];
    const last = this.#done.at(-1);
    const typedOn = last && kind === 'typing' && last.kind === 'typing' && last.removed.length === 0 &&
      step.removed.length === 0 && last.inserted.tail === null && step.inserted.tail === null &&
      comparePositions(last.change.end, change.from) === 0;
    if (typedOn) {
      this.#done[this.#done.length - 1] = {
        ...last,
        change: new Change(last.change.from, last.change.to, change.end),
        inserted: new TextSlice(last.inserted.head + step.inserted.head),
      };
    } else {
      this.#done.push(step);
    }
  }

  /**
   * The edit that takes the last step back, or null; it selects the text
   * put back.
   * @returns {Edit | null}
   */
  undo() {
    const step = this.#done.pop();
    if (!step) return null;
    this.#undone.push(step);
    const { from, to, end } = step.change;
    return { from, to: end, text: step.removed, select: { anchor: from, focus: to } };
  }

  /**
   * The edit that makes the last step taken back again, or null; the caret
   * goes after what it puts in.
   * @returns {Edit | null}
   */
  redo() {
    const step = this.#undone.pop();
    if (!step) return null;
    this.#done.push(step);
    const { from, to } = step.change;
    return { from, to, text: step.inserted, select: null };
  }
}

/** @param {string | TextSlice} text */
const asSlice = (text) => (typeof text === 'string' ? TextSlice.of(text) : text);
