// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's lines against the plainest model of a text: one string;
// what is cut and put back shares the text's own pieces; an edit's change
// takes positions and lines where the string takes them; undo and redo take
// any edits back and make them again. Runs without a browser.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { EditHistory } from '../page/edit_history.js';
import { linesPerPiece, TextLines, TextSlice } from '../page/text_lines.js';

// A text as one string, positions turned into offsets by splitting it.
class PlainText {
  text = '';

  get lines() {
    return this.text.split('\n');
  }

  offset({ line, column }) {
    return this.lines.slice(0, line).reduce((sum, l) => sum + l.length + 1, 0) + column;
  }

  appendLines(rows) {
    const cut = this.text.lastIndexOf('\n') + 1;
    this.text = this.text.slice(0, cut) + rows + this.text.slice(cut);
  }

  replace(from, to, text) {
    this.text = this.text.slice(0, this.offset(from)) + text + this.text.slice(this.offset(to));
  }

  position(offset) {
    const before = this.text.slice(0, offset);
    return { line: before.split('\n').length - 1, column: offset - before.lastIndexOf('\n') - 1 };
  }
}

// A run's rows as the page takes them from the worker.
const bytes = (text) => new TextEncoder().encode(text);

// A small generator with a seed, so that a failure can be run again.
function generator(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
}

function randomPosition(plain, random) {
  const lines = plain.lines;
  const line = random(lines.length);
  return { line, column: random(lines[line].length + 1) };
}

// Two positions in order.
function randomRange(plain, random) {
  const ends = [randomPosition(plain, random), randomPosition(plain, random)];
  return plain.offset(ends[0]) <= plain.offset(ends[1]) ? ends : ends.reverse();
}

function randomText(random) {
  const alphabet = ['a', 'б', '\n', '7', ' ', '\n\n', 'E-001', '😀'];
  let text = '';
  for (let n = random(5); n > 0; --n) text += alphabet[random(alphabet.length)];
  return text;
}

function assertSame(lines, plain, context) {
  assert.equal(lines.text(), plain.text, context);
  assert.equal(lines.lineCount, plain.lines.length, context);
  plain.lines.forEach((line, i) => assert.equal(lines.line(i), line, `${context}, line ${i}`));
  const last = plain.lines.length - 1;
  assert.deepEqual(lines.end, { line: last, column: plain.lines[last].length }, context);
}

describe('the output area\'s lines', () => {
  it('start as one empty line', () => {
    const lines = new TextLines();
    assert.equal(lines.lineCount, 1);
    assert.equal(lines.line(0), '');
    assert.deepEqual(lines.end, { line: 0, column: 0 });
  });

  it('hold batches of rows before the last line, as text or as bytes, and clear', () => {
    const lines = new TextLines();
    lines.appendLines(bytes('m=   1 :  a\nm=   2 :  b\n'), 2);
    lines.appendLines('m=   3 :  c\n');
    assert.equal(lines.text(), 'm=   1 :  a\nm=   2 :  b\nm=   3 :  c\n');
    assert.deepEqual([lines.line(1), lines.line(2), lines.line(3)], ['m=   2 :  b', 'm=   3 :  c', '']);
    assert.equal(lines.textBetween({ line: 0, column: 10 }, { line: 2, column: 4 }), 'a\nm=   2 :  b\nm=  ');
    lines.clear();
    assert.equal(lines.text(), '');
    assert.equal(lines.lineCount, 1);
  });

  it('find every line of a large batch, from its start and from its end', () => {
    const rows = Array.from({ length: 1000 }, (_, k) => `m=${String(k + 1).padStart(4)} :  ${k * k}`);
    for (const [order, as] of [[[999, 0, 500], String], [[0, 999, 500], bytes], [[500, 999, 0], bytes]]) {
      const lines = new TextLines();
      lines.appendLines(as(rows.map((row) => `${row}\n`).join('')), rows.length);
      for (const i of order) assert.equal(lines.line(i), rows[i]);
      rows.forEach((row, i) => assert.equal(lines.line(i), row));
    }
  });

  it('give back the change a replacement made, which ends after what went in', () => {
    const lines = new TextLines();
    lines.appendLines('abc\ndef\n');
    const cases = [
      { from: [0, 1], to: [0, 2], text: 'XY', end: [0, 3] },
      { from: [0, 4], to: [1, 1], text: '', end: [0, 4] },
      { from: [0, 0], to: [0, 0], text: '1\n22\n', end: [2, 0] },
      { from: [3, 0], to: [3, 0], text: 'tail', end: [3, 4] },
    ];
    for (const { from, to, text, end } of cases) {
      const change = lines.replace({ line: from[0], column: from[1] }, { line: to[0], column: to[1] }, text);
      assert.deepEqual(change.end, { line: end[0], column: end[1] }, JSON.stringify({ from, to, text }));
    }
    assert.equal(lines.text(), '1\n22\naXYcef\ntail');
  });

  it('agree with a plain string over random edits, cuts and pastes', () => {
    for (const seed of [1, 2, 3, 20261216]) {
      const random = generator(seed);
      const lines = new TextLines();
      const plain = new PlainText();
      for (let step = 0; step < 400; ++step) {
        const context = `seed ${seed}, step ${step}`;
        if (random(5) === 0) {
          // A stretch cut out and put back elsewhere, as a slice.
          let from = randomPosition(plain, random);
          let to = randomPosition(plain, random);
          if (plain.offset(to) < plain.offset(from)) [from, to] = [to, from];
          const cut = lines.slice(from, to);
          const text = plain.text.slice(plain.offset(from), plain.offset(to));
          assert.equal(cut.toString(), text, context);
          lines.replace(from, to, '');
          plain.replace(from, to, '');
          const at = randomPosition(plain, random);
          const { end } = lines.replace(at, at, cut);
          plain.replace(at, at, text);
          assert.equal(plain.offset(end), plain.offset(at) + text.length, context);
        } else if (random(4) === 0) {
          let rows = '';
          for (let n = 1 + random(4); n > 0; --n) rows += `m=${String(step).padStart(4)} :  ${random(1000)}\n`;
          if (random(2) === 0) lines.appendLines(rows); else lines.appendLines(bytes(rows), rows.split('\n').length - 1);
          plain.appendLines(rows);
        } else {
          let from = randomPosition(plain, random);
          let to = randomPosition(plain, random);
          if (plain.offset(to) < plain.offset(from)) [from, to] = [to, from];
          assert.equal(lines.textBetween(from, to), plain.text.slice(plain.offset(from), plain.offset(to)), context);
          const text = randomText(random);
          const { end } = lines.replace(from, to, text);
          plain.replace(from, to, text);
          assert.equal(plain.offset(end), plain.offset(from) + text.length, context);
        }
        assertSame(lines, plain, context);
      }
    }
  });

  it('take every position and line through an edit where a plain string takes them', () => {
    for (const seed of [6, 7, 20261216]) {
      const random = generator(seed);
      const lines = new TextLines();
      const plain = new PlainText();
      for (let step = 0; step < 300; ++step) {
        const context = `seed ${seed}, step ${step}`;
        const before = Object.assign(new PlainText(), { text: plain.text });
        let change;
        let inserted;
        if (random(4) === 0) {
          // A run's rows, before the last line.
          inserted = `m=${String(step).padStart(4)} :  ${random(1000)}\n`.repeat(1 + random(3));
          change = lines.appendLines(inserted);
          plain.appendLines(inserted);
        } else {
          const [from, to] = randomRange(plain, random);
          // Some text, or a stretch of the text itself.
          const text = random(3) ? randomText(random) : lines.slice(...randomRange(plain, random));
          inserted = text.toString();
          change = lines.replace(from, to, text);
          plain.replace(from, to, inserted);
        }
        assertSame(lines, plain, context);
        // Each position as an offset: before the edit it stays, after it it
        // moves by what the edit added; one the edit took out, or one where
        // it only put text in, goes before what went in or after it.
        const [a, b] = [before.offset(change.from), before.offset(change.to)];
        for (let k = 0; k <= before.text.length; k += 1 + random(3)) {
          for (const assoc of [-1, 1]) {
            let expected;
            if (k < a || (k === a && (b > a || assoc < 0))) expected = k;
            else if (k > b || (k === b && (b > a || assoc > 0))) expected = k - (b - a) + inserted.length;
            else expected = assoc < 0 ? a : a + inserted.length;
            const mapped = change.mapPos(before.position(k), assoc);
            assert.equal(plain.offset(mapped), expected, `${context}, offset ${k}, assoc ${assoc}`);
          }
        }
        // A line the edit did not change is the same text after it, at its
        // new number; of those it changed, the first keeps its number.
        before.lines.forEach((text, line) => {
          const after = change.mapLine(line);
          if (change.changes(line)) assert.equal(after, line === change.from.line ? line : null, `${context}, line ${line}`);
          else assert.equal(plain.lines[after], text, `${context}, line ${line} at ${after}`);
        });
      }
    }
  });

  it('cut a whole table into slices that share its batches, and take it back whole', () => {
    const lines = new TextLines();
    const rows = Array.from({ length: 3 * 1000 }, (_, k) => `m=${String(k + 1).padStart(4)} :  ${k}\n`);
    for (let batch = 0; batch < 3; ++batch) lines.appendLines(bytes(rows.slice(batch * 1000, (batch + 1) * 1000).join('')), 1000);
    const whole = { from: { line: 0, column: 0 }, to: lines.end };
    const cut = lines.slice(whole.from, whole.to);
    // The batches after the first line, as they came: neither read nor copied.
    assert.deepEqual(cut.pieces.map((piece) => [piece.lines, piece.isText]), [[999, false], [1000, false], [1000, false]]);
    assert.equal(lines.slice(whole.from, whole.to).pieces[1], cut.pieces[1]);
    lines.replace(whole.from, whole.to, '');
    assert.equal(lines.text(), '');
    lines.replace({ line: 0, column: 0 }, { line: 0, column: 0 }, cut);
    assert.equal(lines.text(), rows.join(''));
    // Read into strings once the page is idle, the text stays the same.
    while (lines.decodeNext());
    assert.equal(lines.text(), rows.join(''));
    assert.equal(cut.toString(), rows.join(''));
  });

  it('cut a long pasted text into pieces no longer than a run\'s batches', () => {
    const count = 2 * linesPerPiece + 5;
    const text = `head\n${'row\n'.repeat(count)}tail`;
    const slice = TextSlice.of(text);
    assert.deepEqual([slice.head, slice.tail, slice.lineBreaks], ['head', 'tail', count + 1]);
    assert.deepEqual(slice.pieces.map((piece) => piece.lines), [linesPerPiece, linesPerPiece, 5]);
    assert.equal(slice.toString(), text);
    assert.deepEqual(slice.endFrom({ line: 3, column: 7 }), { line: 3 + count + 1, column: 4 });
    assert.deepEqual(TextSlice.of('abc').endFrom({ line: 3, column: 7 }), { line: 3, column: 10 });
  });
});

describe('undo and redo', () => {
  it('take random edits back one by one to the text before them, and make them again', () => {
    for (const seed of [4, 5, 20261216]) {
      const random = generator(seed);
      const lines = new TextLines();
      const plain = new PlainText();
      const history = new EditHistory();
      lines.appendLines(bytes('m=   1 :  a\nm=   2 :  b\nm=   3 :  c\n'), 3);
      plain.appendLines('m=   1 :  a\nm=   2 :  b\nm=   3 :  c\n');
      const texts = [plain.text];
      for (let step = 0; step < 60; ++step) {
        let from = randomPosition(plain, random);
        let to = random(3) === 0 ? from : randomPosition(plain, random);
        if (plain.offset(to) < plain.offset(from)) [from, to] = [to, from];
        const text = randomText(random);
        const removed = lines.slice(from, to);
        const change = lines.replace(from, to, text);
        // Characters typed on one line are one step; the history says how
        // many steps there are by taking them back.
        history.record({ change, removed, inserted: text, kind: random(2) ? 'typing' : 'edit' });
        plain.replace(from, to, text);
        texts.push(plain.text);
      }
      const apply = (change) => lines.replace(change.from, change.to, change.text);
      const undone = [];
      for (let change = history.undo(); change; change = history.undo()) {
        apply(change);
        undone.push(lines.text());
      }
      assert.equal(lines.text(), texts[0], `seed ${seed}: all undone`);
      // Each text undone to is one the edits went through, in order.
      let at = texts.length - 1;
      for (const text of undone) {
        at = texts.lastIndexOf(text, at - 1);
        assert.ok(at >= 0, `seed ${seed}: undone to a text the edits never made`);
      }
      for (let change = history.redo(); change; change = history.redo()) apply(change);
      assert.equal(lines.text(), texts.at(-1), `seed ${seed}: all redone`);
    }
  });
});
