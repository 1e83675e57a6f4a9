// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's text as lines. A run's rows stay in the batches they came
// in (five million rows must not become five million strings); what the user
// types is spliced in. A position is { line, column }, the column counted in
// UTF-16 units as the page's strings count them.

// Where each line of `text` starts, and the end of the text after the last.
function lineStarts(text, lines) {
  const starts = new Uint32Array(lines + 1);
  let at = 0;
  for (let k = 1; k <= lines; ++k) {
    at = text.indexOf('\n', at) + 1;
    starts[k] = at;
  }
  return starts;
}

export function countLineBreaks(text) {
  let count = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++count;
  return count;
}

// Lines this close to a piece's end are found by going back from it.
const nearEnd = 256;

export const comparePositions = (p, q) => p.line - q.line || p.column - q.column;

// Whole lines, each ending in "\n". Where its lines start is worked out the
// first time one of them is asked for.
class Piece {
  #starts = null;

  constructor(text, lines) {
    this.text = text;
    this.lines = lines;
  }

  // Where line k of the piece starts; k = lines gives the end of the text.
  // While a run writes, only the last lines of each new batch are shown:
  // those are found from the end, without going through the whole batch.
  start(k) {
    if (k === 0) return 0;
    if (k === this.lines) return this.text.length;
    if (!this.#starts && this.lines - k <= nearEnd) {
      let at = this.text.length - 1;
      for (let n = this.lines - k; n > 0; --n) at = this.text.lastIndexOf('\n', at - 1);
      return at + 1;
    }
    this.#starts ??= lineStarts(this.text, this.lines);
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

  // Adds `count` lines, each ending in "\n", before the last line.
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
    return piece.text.slice(piece.start(k), piece.start(k + 1) - 1);
  }

  text() {
    return this.#pieces.map((piece) => piece.text).join('') + this.#tail;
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
      parts.push(piece.text.slice(piece.start(start - first), piece.start(stop - first)));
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
      before = this.#pieces[first].text.slice(0, this.#pieces[first].start(linesBefore));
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
      replacement = before + text + '\n' + piece.text.slice(piece.start(piece.lines - linesAfter));
      lines = linesBefore + countLineBreaks(text) + 1 + linesAfter;
    }
    const replaced = lines > 0 ? [new Piece(replacement, lines)] : [];
    this.#pieces.splice(first, Math.min(last, pieceCount - 1) - first + 1, ...replaced);
    this.#firstLine = [0];
    for (const piece of this.#pieces) this.#firstLine.push(this.#firstLine.at(-1) + piece.lines);
  }
}
