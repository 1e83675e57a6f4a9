// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// Places in the output area's text, and what an edit does to them. A
// position is a line and a column, the column counted in UTF-16 units as the
// page's strings count them; positions are values, never changed in place.

/**
 * @typedef {{ readonly line: number, readonly column: number }} Position
 */

/**
 * A selection: where it started (`anchor`) and where the caret is (`focus`),
 * in either order.
 * @typedef {{ readonly anchor: Position, readonly focus: Position }} Selection
 */

/**
 * The text from `from` to `to`, `from` not after `to`.
 * @typedef {{ readonly from: Position, readonly to: Position }} Range
 */

/** @type {Position} */
export const start = Object.freeze({ line: 0, column: 0 });

/**
 * Negative when `p` comes before `q`, zero when they are the same place.
 * @param {Position} p
 * @param {Position} q
 */
export const comparePositions = (p, q) => p.line - q.line || p.column - q.column;

/**
 * A selection as the range it covers.
 * @param {Selection} selection
 * @returns {Range}
 */
export const ordered = ({ anchor, focus }) =>
  (comparePositions(anchor, focus) <= 0 ? { from: anchor, to: focus } : { from: focus, to: anchor });

/**
 * Whether a selection covers nothing: the caret alone.
 * @param {Selection} selection
 */
export const isCollapsed = ({ anchor, focus }) => comparePositions(anchor, focus) === 0;

/**
 * The caret alone at a position.
 * @param {Position} position
 * @returns {Selection}
 */
export const collapsedAt = (position) => ({ anchor: position, focus: position });

// What an edit did to the text: it replaced the text from `from` to `to`
// with text that ends at `end`. It takes any position or line of the text
// before the edit to the text after it, so that whatever refers to places in
// the text (the lines in the page, their heights, the line at the view's top)
// follows an edit through it, not by counting lines itself.
export class Change {
  /**
   * @param {Position} from
   * @param {Position} to
   * @param {Position} end
   */
  constructor(from, to, end) {
    /** @readonly */
    this.from = from;
    /** @readonly */
    this.to = to;
    /** @readonly */
    this.end = end;
  }

  /** The lines the edit added; negative when it took lines out. */
  get linesAdded() {
    return this.end.line - this.to.line;
  }

  /**
   * A position in the text before the edit, in the text after it. Before
   * `from`, and at `from` when the edit took text out there, it stays; after
   * `to`, and at `to` when the edit took text out before it, it moves with
   * the text after. A position the edit took out goes to `from` when `assoc`
   * is negative, to `end` when it is positive; so does the place where text
   * was only put in.
   * @param {Position} position
   * @param {-1 | 1} [assoc]
   * @returns {Position}
   */
  mapPos(position, assoc = -1) {
    const fromFrom = comparePositions(position, this.from);
    const fromTo = comparePositions(position, this.to);
    if (fromFrom < 0 || (fromFrom === 0 && fromTo < 0)) return position;
    if (fromTo > 0 || (fromTo === 0 && fromFrom > 0)) {
      return position.line === this.to.line
        ? { line: this.end.line, column: this.end.column + position.column - this.to.column }
        : { line: position.line + this.linesAdded, column: position.column };
    }
    return assoc < 0 ? this.from : this.end;
  }

  /**
   * A line of the text before the edit, numbered as after it; null for the
   * lines the edit took out (those after `from`'s, up to `to`'s). The line
   * `from` is on keeps its number, with its text changed (see changes).
   * @param {number} line
   * @returns {number | null}
   */
  mapLine(line) {
    if (line > this.from.line && line <= this.to.line) return null;
    return this.mapPos({ line, column: 0 }).line;
  }

  /**
   * Whether the edit changed the text of a line of the text before it.
   * @param {number} line
   */
  changes(line) {
    return line >= this.from.line && line <= this.to.line;
  }
}
