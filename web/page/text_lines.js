// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The output area's text as lines. A run's rows stay in the batches they came
// in (five million rows must become neither five million strings nor one);
// an edit splits a batch where it cuts it and shares the parts, never copies
// them, so that a whole table cut, deleted or pasted, and kept for undo, costs
// a handful of references. Positions are as positions.js has them; a run's
// rows are ASCII, one byte a UTF-16 unit.
import { Change } from './positions.js';

/** @typedef {import('./positions.js').Position} Position */

/**
 * The text as those who only read it see it.
 * @typedef {object} TextSource
 * @property {number} lineCount
 * @property {Position} end  the position after the last character
 * @property {(i: number) => string} line  line i, without its line break
 * @property {(from: Position, to: Position) => TextSlice} slice  the text from one position to a later one
 */

const lineBreak = 10;
// Lines this close to a piece's end are found by going back from it.
const nearEnd = 256;
// A pasted text is cut into pieces of at most this many lines, as a run's
// batches are: any line is then found in a piece small enough to index.
export const linesPerPiece = 65536;
// Pieces of typed text no longer than this are joined into one.
const smallPiece = 4096;
const ascii = new TextDecoder('ascii');

/** @param {string} text */
export function countLineBreaks(text) {
  let count = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++count;
  return count;
}

// Whole lines, each ending in "\n": part of a string, or of a run's bytes,
// which are read only where they are shown or copied (and, once the page is
// idle, all at once: see decode). Where the lines start is worked out the
// first time a line of the piece is asked for.
class Piece {
  /** @type {string | Uint8Array} */
  #content;
  #from;
  #to;
  /** @type {Uint32Array | null} */
  #starts = null;

  /**
   * @param {string | Uint8Array} content
   * @param {number} lines  how many lines, each ending in "\n"
   * @param {number} [from]  where they start in `content`
   * @param {number} [to]  where they end
   */
  constructor(content, lines, from = 0, to = content.length) {
    this.#content = content;
    this.#from = from;
    this.#to = to;
    /** @readonly */
    this.lines = lines;
  }

  get length() {
    return this.#to - this.#from;
  }

  get isText() {
    return typeof this.#content === 'string';
  }

  /**
   * The text from one offset to another.
   * @param {number} from
   * @param {number} to
   * @returns {string}
   */
  slice(from, to) {
    const content = this.#content;
    return typeof content === 'string' ? content.slice(this.#from + from, this.#from + to)
      : ascii.decode(content.subarray(this.#from + from, this.#from + to));
  }

  toString() {
    return this.slice(0, this.length);
  }

  // Keeps the piece as text from now on: a copy of many rows then hands the
  // browser strings it has already, not bytes to read first.
  decode() {
    if (this.isText) return;
    this.#content = this.toString();
    this.#to -= this.#from;
    this.#from = 0;
  }

  /**
   * Where line k of the piece starts; k = lines gives the end of the text.
   * While a run writes, only the last lines of each new batch are shown:
   * those are found from the end, without going through the whole batch.
   * @param {number} k
   * @returns {number}
   */
  start(k) {
    if (k === 0) return 0;
    if (k === this.lines) return this.length;
    const content = this.#content;
    if (!this.#starts && this.lines - k <= nearEnd) {
      let at = this.#to - 1;
      for (let n = this.lines - k; n > 0; --n) {
        at = typeof content === 'string' ? content.lastIndexOf('\n', at - 1) : content.lastIndexOf(lineBreak, at - 1);
      }
      return at + 1 - this.#from;
    }
    if (!this.#starts) {
      this.#starts = new Uint32Array(this.lines + 1);
      for (let n = 1, at = this.#from; n <= this.lines; ++n) {
        at = (typeof content === 'string' ? content.indexOf('\n', at) : content.indexOf(lineBreak, at)) + 1;
        this.#starts[n] = at - this.#from;
      }
    }
    return this.#starts[k];
  }

  /**
   * Lines k … j − 1 of the piece, sharing its content.
   * @param {number} k
   * @param {number} j
   */
  part(k, j) {
    if (k === 0 && j === this.lines) return this;
    return new Piece(this.#content, j - k, this.#from + this.start(k), this.#from + this.start(j));
  }

  /**
   * The piece and the one after it as one, when both are small typed text.
   * @param {Piece} next
   */
  joinedWith(next) {
    if (!this.isText || !next.isText || this.length + next.length > smallPiece) return null;
    return new Piece(this.toString() + next.toString(), this.lines + next.lines);
  }
}

// A stretch of text by its lines: the rest of its first line (`head`), the
// whole lines after it, each ending in "\n" (`pieces`, shared with the text
// they came from), and the start of its last line (`tail`); a stretch within
// one line is its head alone (`tail` null).
export class TextSlice {
  /**
   * @param {string} head
   * @param {readonly Piece[]} [pieces]
   * @param {string | null} [tail]
   */
  constructor(head, pieces = [], tail = null) {
    /** @readonly */
    this.head = head;
    /** @readonly */
    this.pieces = pieces;
    /** @readonly */
    this.tail = tail;
  }

  /**
   * A string as a slice; with many lines, cut into pieces of linesPerPiece.
   * @param {string} text
   */
  static of(text) {
    const cutter = new LineCutter(text);
    while (!cutter.done) cutter.step();
    return cutter.slice();
  }

  get lineBreaks() {
    return this.tail === null ? 0 : this.pieces.reduce((sum, piece) => sum + piece.lines, 1);
  }

  get length() {
    if (this.tail === null) return this.head.length;
    return this.pieces.reduce((sum, piece) => sum + piece.length, this.head.length + 1 + this.tail.length);
  }

  // The text as one string: put together from the pieces' strings, which the
  // engine joins only when it reads it.
  toString() {
    if (this.tail === null) return this.head;
    let text = `${this.head}\n`;
    for (const piece of this.pieces) text += piece.toString();
    return text + this.tail;
  }

  /**
   * The position after this text put in at a position.
   * @param {Position} from
   * @returns {Position}
   */
  endFrom({ line, column }) {
    return this.tail === null ? { line, column: column + this.head.length }
      : { line: line + this.lineBreaks, column: this.tail.length };
  }
}

// Cuts a string into a slice a piece at a time, so that a long text (a
// whole table pasted) is gone through in steps, with the page answering
// between them.
export class LineCutter {
  #text;
  /** @type {Piece[]} */
  #pieces = [];
  /** @type {string | null} */
  #head = null;
  // Where the next piece starts, and where the text's last line starts.
  #at = 0;
  #lastLine;

  /** @param {string} text */
  constructor(text) {
    this.#text = text;
    this.#lastLine = text.lastIndexOf('\n') + 1;
    if (this.#lastLine === 0) return;
    this.#at = text.indexOf('\n') + 1;
    this.#head = text.slice(0, this.#at - 1);
  }

  get done() {
    return this.#head === null || this.#at === this.#lastLine;
  }

  // How far the cutting has come, in characters.
  get offset() {
    return this.done ? this.#text.length : this.#at;
  }

  step() {
    const text = this.#text;
    let end = this.#at;
    let lines = 0;
    while (lines < linesPerPiece && end < this.#lastLine) {
      end = text.indexOf('\n', end) + 1;
      ++lines;
    }
    this.#pieces.push(new Piece(text, lines, this.#at, end));
    this.#at = end;
  }

  slice() {
    if (this.#head === null) return new TextSlice(this.#text);
    return new TextSlice(this.#head, this.#pieces, this.#text.slice(this.#lastLine));
  }
}

/** @implements {TextSource} */
export class TextLines {
  /** @type {Piece[]} */
  #pieces = [];
  // firstLine[p] is the index of piece p's first line; the last entry counts
  // the lines of all pieces.
  #firstLine = [0];
  // The last line, which has no line break after it: empty after a run's
  // rows, where the caret waits for the next line.
  #tail = '';

  get lineCount() {
    return this.#lastFirstLine + 1;
  }

  // The lines of all pieces.
  get #lastFirstLine() {
    return /** @type {number} */ (this.#firstLine.at(-1));
  }

  // The position after the last character.
  get end() {
    return { line: this.lineCount - 1, column: this.#tail.length };
  }

  clear() {
    this.#pieces = [];
    this.#firstLine = [0];
    this.#tail = '';
  }

  /**
   * Adds `count` lines, each ending in "\n", before the last line: a string,
   * or ASCII bytes with `count` given; returns the change.
   * @param {string | Uint8Array} text
   * @param {number} [count]
   */
  appendLines(text, count = countLineBreaks(/** @type {string} */ (text))) {
    const last = this.lineCount - 1;
    if (count > 0) {
      this.#pieces.push(new Piece(text, count));
      this.#firstLine.push(this.#lastFirstLine + count);
    }
    return new Change({ line: last, column: 0 }, { line: last, column: 0 }, { line: last + count, column: 0 });
  }

  /** @param {number} i */
  line(i) {
    const p = this.#pieceOf(i);
    if (p === this.#pieces.length) return this.#tail;
    const piece = this.#pieces[p];
    const k = i - this.#firstLine[p];
    return piece.slice(piece.start(k), piece.start(k + 1) - 1);
  }

  text() {
    return this.slice({ line: 0, column: 0 }, this.end).toString();
  }

  /**
   * @param {Position} from
   * @param {Position} to
   */
  textBetween(from, to) {
    return this.slice(from, to).toString();
  }

  /**
   * The text from one position to a later one, its whole lines shared with
   * this text.
   * @param {Position} from
   * @param {Position} to
   */
  slice(from, to) {
    if (from.line === to.line) return new TextSlice(this.line(from.line).slice(from.column, to.column));
    return new TextSlice(this.line(from.line).slice(from.column), this.#wholeLines(from.line + 1, to.line),
      this.line(to.line).slice(0, to.column));
  }

  /**
   * Replaces the text from one position to a later one with a string or a
   * slice; returns the change, which ends after what went in.
   * @param {Position} from
   * @param {Position} to
   * @param {string | TextSlice} text
   */
  replace(from, to, text) {
    const slice = typeof text === 'string' ? TextSlice.of(text) : text;
    const before = this.line(from.line).slice(0, from.column);
    const after = this.line(to.line).slice(to.column);
    const last = to.line === this.lineCount - 1;
    /** @type {Piece[]} */
    const lines = [];
    let tail = this.#tail;
    /** @param {string} line */
    const endLine = (line) => {
      if (last) tail = line; else lines.push(new Piece(`${line}\n`, 1));
    };
    if (slice.tail === null) {
      endLine(before + slice.head + after);
    } else {
      lines.push(new Piece(`${before}${slice.head}\n`, 1), ...slice.pieces);
      endLine(slice.tail + after);
    }
    this.#spliceLines(from.line, last ? to.line : to.line + 1, lines);
    this.#tail = tail;
    return new Change(from, to, slice.endFrom(from));
  }

  // Turns the next piece still held as bytes into text; false when none is.
  decodeNext() {
    const piece = this.#pieces.find((p) => !p.isText);
    piece?.decode();
    return piece !== undefined;
  }

  /**
   * The piece that holds line i; the number of pieces for the last line.
   * @param {number} i
   */
  #pieceOf(i) {
    let low = 0;
    let high = this.#pieces.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (this.#firstLine[middle + 1] <= i) low = middle + 1; else high = middle;
    }
    return low;
  }

  /**
   * Lines start … end − 1, none of them the last line, as pieces.
   * @param {number} start
   * @param {number} end
   */
  #wholeLines(start, end) {
    const parts = [];
    for (let p = this.#pieceOf(start); start < end; ++p) {
      const piece = this.#pieces[p];
      const first = this.#firstLine[p];
      const stop = Math.min(end, first + piece.lines);
      parts.push(piece.part(start - first, stop - first));
      start = stop;
    }
    return parts;
  }

  /**
   * Puts the pieces `lines` in the place of lines start … end − 1, none of
   * them the last line; the pieces cut keep the lines before and after.
   * @param {number} start
   * @param {number} end
   * @param {Piece[]} lines
   */
  #spliceLines(start, end, lines) {
    const pieces = this.#pieces;
    const first = this.#pieceOf(start);
    const replaced = [];
    if (first < pieces.length && start > this.#firstLine[first]) {
      replaced.push(pieces[first].part(0, start - this.#firstLine[first]));
    }
    replaced.push(...lines);
    // The piece that holds the line at `end`, and which lines of it stay.
    let through = first;
    if (end > start || start > (this.#firstLine[first] ?? start)) {
      through = this.#pieceOf(end > start ? end - 1 : start);
      const kept = end - this.#firstLine[through];
      if (kept < pieces[through].lines) replaced.push(pieces[through].part(kept, pieces[through].lines));
      ++through;
    }
    pieces.splice(first, through - first, ...joinSmall(replaced));
    this.#countLines();
  }

  #countLines() {
    this.#firstLine = [0];
    for (const piece of this.#pieces) this.#firstLine.push(this.#lastFirstLine + piece.lines);
  }
}

/**
 * Pieces with the small typed ones next to each other joined.
 * @param {Piece[]} pieces
 */
function joinSmall(pieces) {
  /** @type {Piece[]} */
  const joined = [];
  for (const piece of pieces) {
    if (piece.lines === 0) continue;
    const together = joined.length ? joined[joined.length - 1].joinedWith(piece) : null;
    if (together) joined[joined.length - 1] = together; else joined.push(piece);
  }
  return joined;
}
