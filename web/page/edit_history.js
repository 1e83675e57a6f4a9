// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the user changed in the output area, for undo and redo. A run's rows
// are not in it: a run starts it anew, as clearing the area does.

export class EditHistory {
  #done = [];
  #undone = [];

  clear() {
    this.#done = [];
    this.#undone = [];
  }

  // An edit: from where, the text it removed and the text it put in, and
  // the position after that. Characters typed one after another on a line
  // undo as one.
  record(step) {
    this.#undone = [];
    const last = this.#done.at(-1);
    const typedOn = last && last.removed === '' && step.removed === '' && !/\n/.test(last.inserted + step.inserted) &&
      last.end.line === step.from.line && last.end.column === step.from.column;
    if (typedOn) {
      this.#done[this.#done.length - 1] = { ...last, inserted: last.inserted + step.inserted, end: step.end };
    } else {
      this.#done.push(step);
    }
  }

  undo() {
    const step = this.#done.pop();
    if (step) this.#undone.push(step);
    return step ?? null;
  }

  redo() {
    const step = this.#undone.pop();
    if (step) this.#done.push(step);
    return step ?? null;
  }
}
