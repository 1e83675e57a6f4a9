// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the user changed in the output area, for undo and redo. A run's rows
// are not in it: a run starts it anew, as clearing the area does. The text an
// edit removed or put in is kept as a TextSlice, whose whole lines are the
// text's own pieces: a whole table deleted costs a few references here.
import { comparePositions, TextSlice } from './text_lines.js';

export class EditHistory {
  #done = [];
  #undone = [];

  clear() {
    this.#done = [];
    this.#undone = [];
  }

  // An edit: from where, the text it removed and the text it put in (each a
  // string or a TextSlice), the position after that, and its kind. Characters
  // typed one after another on a line undo as one; any other kind of edit
  // (a composition, a paste, Enter) is a step of its own.
  record({ from, removed, inserted, end, kind = 'edit' }) {
    const step = { from, removed: asSlice(removed), inserted: asSlice(inserted), end, kind };
    this.#undone = [];
    const last = this.#done.at(-1);
    const typedOn = last && kind === 'typing' && last.kind === 'typing' && last.removed.length === 0 &&
      step.removed.length === 0 && last.inserted.tail === null && step.inserted.tail === null &&
      comparePositions(last.end, from) === 0;
    if (typedOn) {
      this.#done[this.#done.length - 1] = { ...last, inserted: new TextSlice(last.inserted.head + step.inserted.head), end };
    } else {
      this.#done.push(step);
    }
  }

  // The change that takes the last step back, or null: replace the text
  // from `from` to `to` with `text`, then select `select`, the text put back.
  undo() {
    const step = this.#done.pop();
    if (!step) return null;
    this.#undone.push(step);
    return { from: step.from, to: step.end, text: step.removed,
      select: { anchor: step.from, focus: step.removed.endFrom(step.from) } };
  }

  // The change that makes the last step taken back again, or null; the caret
  // goes after what it puts in.
  redo() {
    const step = this.#undone.pop();
    if (!step) return null;
    this.#done.push(step);
    return { from: step.from, to: step.removed.endFrom(step.from), text: step.inserted, select: null };
  }
}

const asSlice = (text) => (typeof text === 'string' ? TextSlice.of(text) : text);
