// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's text as lines. A run's rows stay in the batches they came
// in, as the bytes the table wrote them in (five million rows must become
// neither five million strings nor one); what the user types is spliced in as
// text. A position is { line, column }, the column counted in UTF-16 units as
// the page's strings count them; a run's rows are ASCII, one byte a unit.

const lineBreak = 10;
// Lines this close to a piece's end are found by going back from it.
const nearEnd = 256;
const ascii = new TextDecoder('ascii');

export function countLineBreaks(text) {
  let count = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++count;
  return count;
}

export const comparePositions = (p, q) => p.line - q.line || p.column - q.column;

// Whole lines, each ending in "\n": a string, or a run's bytes, which are
// read only where they are shown or copied. Where the lines start is worked
// out the first time a line of the piece is asked for.
class Piece {
  #content;
  #breakCode;
  #starts = null;

  constructor(content, lines) {
    this.#content = content;
    this.#breakCode = typeof content === 'string' ? '\n' : lineBreak;
    this.lines = lines;
  }

  get length() {
    return this.#content.length;
  }

  // The text from one offset to another.
  slice(from, to) {
    const content = this.#content;
    return typeof content === 'string' ? content.slice(from, to) : ascii.decode(content.subarray(from, to));
  }

  toString() {
    return this.slice(0, this.length);
  }

  // Where line k of the piece starts; k = lines gives the end of the text.
  // While a run writes, only the last lines of each new batch are shown:
  // those are found from the end, without going through the whole batch.
  start(k) {
    if (k === 0) return 0;
    if (k === this.lines) return this.length;
    if (!this.#starts && this.lines - k <= nearEnd) {
      let at = this.length - 1;
      for (let n = this.lines - k; n > 0; --n) at = this.#content.lastIndexOf(this.#breakCode, at - 1);
      return at + 1;
    }
    if (!this.#starts) {
      this.#starts = new Uint32Array(this.lines + 1);
      for (let n = 1, at = 0; n <= this.lines; ++n) {
        at = this.#content.indexOf(this.#breakCode, at) + 1;
        this.#starts[n] = at;
      }
    }
    return this.#starts[k];
  }
}

export class TextLines {
  #pieces = [];
  // firstLine[p] is the index of piece p's first line; the last entry counts
  // the lines of all pieces.
  #firstLine = [0];
  // The last line, which has no line break after it: empty after a run's
  // rows, where the caret waits for the next line.
  #tail = '';

  get lineCount() {
    return this.#firstLine.at(-1) + 1;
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

  // Adds `count` lines, each ending in "\n", before the last line: a string,
  // or ASCII bytes with `count` given.
  appendLines(text, count = countLineBreaks(text)) {
    if (count === 0) return;
    this.#pieces.push(new Piece(text, count));
    this.#firstLine.push(this.#firstLine.at(-1) + count);
  }

  line(i) {
    const p = this.#pieceOf(i);
    if (p === this.#pieces.length) return this.#tail;
    const piece = this.#pieces[p];
    const k = i - this.#firstLine[p];
    return piece.slice(piece.start(k), piece.start(k + 1) - 1);
  }

  text() {
    return this.#pieces.join('') + this.#tail;
  }

  // The text from one position to a later one.
  textBetween(from, to) {
    if (from.line === to.line) return this.line(from.line).slice(from.column, to.column);
    return this.line(from.line).slice(from.column) + '\n' +
      this.#wholeLines(from.line + 1, to.line) + this.line(to.line).slice(0, to.column);
  }

  // Replaces the text from one position to a later one; returns the
  // position after the text put in.
  replace(from, to, text) {
    const joined = this.line(from.line).slice(0, from.column) + text + this.line(to.line).slice(to.column);
    this.#spliceLines(from.line, to.line + 1, joined);
    const breaks = countLineBreaks(text);
    const lastLine = text.slice(text.lastIndexOf('\n') + 1);
    return { line: from.line + breaks, column: (breaks === 0 ? from.column : 0) + lastLine.length };
  }

  // The piece that holds line i; the number of pieces for the last line.
  #pieceOf(i) {
    let low = 0;
    let high = this.#pieces.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (this.#firstLine[middle + 1] <= i) low = middle + 1; else high = middle;
    }
    return low;
  }

  // Lines start … end − 1 with their line breaks; none of them the last line.
  #wholeLines(start, end) {
    const parts = [];
    for (let p = this.#pieceOf(start); start < end; ++p) {
      const piece = this.#pieces[p];
      const first = this.#firstLine[p];
      const stop = Math.min(end, first + piece.lines);
      parts.push(piece.slice(piece.start(start - first), piece.start(stop - first)));
      start = stop;
    }
    return parts.join('');
  }

  // Puts `text` (lines joined by "\n") in the place of lines start … end − 1.
  #spliceLines(start, end, text) {
    const pieceCount = this.#pieces.length;
    const first = this.#pieceOf(start);
    const last = this.#pieceOf(end - 1);
    let before = '';
    let linesBefore = 0;
    if (first < pieceCount) {
      linesBefore = start - this.#firstLine[first];
      before = this.#pieces[first].slice(0, this.#pieces[first].start(linesBefore));
    }
    let replacement;
    let lines;
    if (last === pieceCount) {
      // The last line goes too: the text's own last line takes its place.
      const cut = text.lastIndexOf('\n') + 1;
      this.#tail = text.slice(cut);
      replacement = before + text.slice(0, cut);
      lines = linesBefore + countLineBreaks(text);
    } else {
      const piece = this.#pieces[last];
      const linesAfter = this.#firstLine[last] + piece.lines - end;
      replacement = before + text + '\n' + piece.slice(piece.start(piece.lines - linesAfter), piece.length);
      lines = linesBefore + countLineBreaks(text) + 1 + linesAfter;
    }
    const replaced = lines > 0 ? [new Piece(replacement, lines)] : [];
    this.#pieces.splice(first, Math.min(last, pieceCount - 1) - first + 1, ...replaced);
    this.#firstLine = [0];
    for (const piece of this.#pieces) this.#firstLine.push(this.#firstLine.at(-1) + piece.lines);
  }
}
