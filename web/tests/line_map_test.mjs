// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Where the output area's lines stand, without a browser: the whole text
// within what an engine holds, every line at one place, and a view that moves
// through five million lines a line a line, however it goes, with no line it
// shows ever moving under it and the last line always within reach.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { LineMap, ShownLine } from '../page/line_map.js';

const lineHeight = 11;
const tallest = 8_000_000;
const bound = 5_000_000;
// The most lines that stand at a line's height each within `tallest`: one
// more and the gaps are scaled down.
const tallestLines = Math.floor(tallest / lineHeight);
// The view: a page of 17 lines, as the area's.
const viewHeight = 17 * lineHeight;
// A little under Firefox's tallest element (about 1.79·10^7 px), the least
// of the three engines'.
const engineTallest = 17_000_000;

// A small generator with a seed, so that a failure can be run again.
function generator(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
}

// The lines a view at line `top` keeps in the page: two pages above, three
// below (a page of 17 lines, as the area's), and a selection's lines.
const around = (top, count, ...selected) =>
  [[Math.max(0, top - 34), Math.min(count, top + 51)], ...selected.map((line) => [line, line + 1])];

const shownLines = (map) => [...map.items()].filter((item) => item instanceof ShownLine).map((item) => item.line);

function assertWhole(map, count, context) {
  let next = 0;
  for (const item of map.items()) {
    assert.equal(item.first, next, `${context}: the items follow each other`);
    assert.ok(Number.isInteger(item.height) && item.height >= 0, `${context}: height ${item.height}`);
    next = item.end;
  }
  assert.equal(next, count, `${context}: the items cover every line`);
}

// An element taller than an engine's tallest is cut short, and the lines
// below could not be scrolled to: the whole map must stay within it, and the
// view scrolled as far as an engine goes must end with the last line (no
// line is thinner than half a pixel in these maps).
function assertWithinReach(map, count, context) {
  const bottom = Math.min(map.height, engineTallest);
  assert.equal(map.lineAt(bottom - 0.5).line, count - 1, `${context}: the line at the bottom of ${map.height} px`);
  assert.ok(map.height <= engineTallest, `${context}: ${map.height} px tall`);
}

// A map just laid out shows the same lines again, each where it stands: the
// view, not moved, goes on without another layout.
function assertShowsAgain(map, ranges, keep, context) {
  const before = new Map(shownLines(map).map((line) => [line, map.top(line)]));
  assert.ok(map.show(ranges, keep), `${context}: shown again`);
  for (const [line, top] of before) assert.equal(map.top(line), top, `${context}: line ${line} shown again in place`);
}

describe('the line map', () => {
  it('lays out any number of lines within what an engine holds, shown lines at a line\'s height', () => {
    for (const count of [1, 2, 100, 700_000, bound]) {
      const map = new LineMap(lineHeight, { tallest });
      map.layOut(count, around(count >> 1, count, 0, count - 1));
      assertWhole(map, count, `${count} lines`);
      assert.equal(map.height, Math.min(count * lineHeight, tallest), `${count} lines`);
      let previous = -1;
      for (const line of [0, 1, count >> 2, count >> 1, count - 2, count - 1].filter((l) => l >= 0 && l < count)) {
        const top = map.top(line);
        assert.ok(top > previous || line === 0, `${count} lines: line ${line} at ${top}, after ${previous}`);
        assert.equal(map.lineAt(top + 1).line, line, `${count} lines: the line at line ${line}'s top`);
        previous = top;
      }
      for (const line of shownLines(map).slice(0, -1)) assert.equal(map.top(line + 1) - map.top(line), lineHeight);
    }
  });

  it('lands a jump into a gap at the same fraction of the lines, and tells it from a scroll', () => {
    const map = new LineMap(lineHeight, { tallest });
    map.layOut(bound, around(bound - 1, bound));
    for (const fraction of [0.1, 0.25, 0.5, 0.75, 0.9]) {
      const at = map.lineAt(fraction * map.height);
      assert.equal(at.near, false, `at ${fraction}`);
      assert.ok(Math.abs(at.line - fraction * bound) <= bound / 1000, `at ${fraction}: line ${at.line}`);
    }
    // Just under the lines shown, the gap's lines are a line's height each.
    const firstShown = shownLines(map)[0];
    const above = map.lineAt(map.top(firstShown) - 3 * lineHeight + 2);
    assert.deepEqual(above, { line: firstShown - 3, offset: 2, near: true });
  });

  it('keeps every line that stays shown where it is as the view moves, a line a line, the last line within reach', () => {
    // [seed, lines]: at the bound, at the most lines that fit at a line's
    // height and one more, and below.
    const walks = [[1, 700_000], [2, 3000], [20261216, 3000], [3, bound], [4, tallestLines], [5, tallestLines + 1]];
    for (const [seed, count] of walks) {
      const random = generator(seed);
      const map = new LineMap(lineHeight, { tallest });
      let top = Math.floor(count / 2);
      const selected = [random(count), random(count)];
      map.layOut(count, around(top, count, ...selected));
      assertWithinReach(map, count, `${count} lines, seed ${seed}`);
      let y = map.top(top);
      const origin = { y, line: top };
      for (let step = 0; step < 2000; ++step) {
        const context = `${count} lines, seed ${seed}, step ${step}`;
        if (random(50) === 0) {
          // The scroll bar dragged, to its end or anywhere: the view lands
          // on the line at the same fraction, laid out anew around it, as
          // the area does.
          const range = map.height - viewHeight;
          y = random(4) === 0 ? range : random(range);
          map.layOut(count, map.shownRanges, map.measuredHeights);
          const landed = map.lineAt(y);
          top = landed.line;
          map.layOut(count, around(top, count, ...selected), map.measuredHeights);
          assertWhole(map, count, context);
          assertWithinReach(map, count, context);
          assertShowsAgain(map, around(top, count, ...selected), top, context);
          y = map.top(top) + landed.offset;
          Object.assign(origin, { y: map.top(top), line: top });
          continue;
        }
        // A wheel notch, a quick spin's frame, or a frame that runs past the
        // lines shown: the view moves a line a line from where it started,
        // within the scroll range.
        y += (random(2) ? 1 : -1) * [lineHeight, 120, 400, 2500][random(4)];
        y = Math.max(0, Math.min(y, map.height - viewHeight));
        const at = map.lineAt(y);
        assert.equal(at.near, true, context);
        const expected = origin.line + Math.floor((y - origin.y) / lineHeight);
        if (expected >= 0 && expected < count) assert.equal(at.line, expected, context);
        top = at.line;
        const before = new Map(shownLines(map).map((line) => [line, map.top(line)]));
        if (!map.show(around(top, count, ...selected), top)) {
          // The gap above ran out of room: laid out anew, the view goes on
          // from the same line.
          map.layOut(count, around(top, count, ...selected), new Map(), map.fullHeightAbove);
          assertShowsAgain(map, around(top, count, ...selected), top, context);
          y = map.top(top) + at.offset;
          Object.assign(origin, { y: map.top(top), line: top });
          continue;
        }
        assertWhole(map, count, context);
        assertWithinReach(map, count, context);
        for (const line of shownLines(map)) {
          if (before.has(line) && Math.abs(line - top) < 200) assert.equal(map.top(line), before.get(line), `${context}, line ${line}`);
        }
        assert.equal(map.lineAt(y).line, at.line, context);
        for (const line of selected) assert.ok(map.isShown(line), `${context}: selected line ${line} shown`);
      }
    }
  });

  it('goes on to the first and the last line a line a line, and the text ends at the last', () => {
    // [the view's first line, lines a move, how often the map is laid out
    // anew on the way]. Six hundred lines at a line's height take more than
    // the gap above has at the map's scale: once it has run out, the lines
    // above go to full height, and that is all the way up. Down, the lines
    // that come out of the gap below take a line's height each, more than
    // their share: over a million lines the whole would grow past an
    // engine's tallest element, and is laid out anew once on the way.
    for (const [top, step, relaidOutOnTheWay] of [[600, -10, 1], [bound - 600, 10, 0], [bound - 1_200_000, 51, 1]]) {
      const map = new LineMap(lineHeight, { tallest });
      map.layOut(bound, around(top, bound));
      let line = top;
      let relaidOut = 0;
      while (line > 0 && line < bound - 17) {
        line += step;
        const context = `from line ${top}, at line ${line}`;
        if (!map.show(around(line, bound), line)) {
          map.layOut(bound, around(line, bound), new Map(), map.fullHeightAbove);
          assertShowsAgain(map, around(line, bound), line, context);
          ++relaidOut;
        }
        assertWithinReach(map, bound, context);
      }
      assert.equal(relaidOut, relaidOutOnTheWay, `from line ${top}`);
      if (step > 0) assert.equal(map.height, map.top(bound - 1) + lineHeight);
      else assert.equal(map.top(0), 0);
    }
  });

  it('takes a shown line\'s measured height without moving the view\'s line', () => {
    const map = new LineMap(lineHeight, { tallest });
    map.layOut(bound, around(bound >> 1, bound));
    const view = bound >> 1;
    const topOfView = map.top(view);
    // A line above the view wraps onto three rows; one below onto two.
    assert.equal(map.setHeight(view - 5, 3 * lineHeight, view), 0);
    assert.equal(map.setHeight(view + 5, 2 * lineHeight, view), 0);
    assert.equal(map.top(view), topOfView);
    assert.equal(map.top(view - 4) - map.top(view - 5), 3 * lineHeight);
    assert.deepEqual(map.measuredHeights, new Map([[view - 5, 33], [view + 5, 22]]));
    // With no gap above, the view's line moves, and says how far.
    const small = new LineMap(lineHeight, { tallest });
    small.layOut(10, [[0, 10]]);
    assert.equal(small.setHeight(2, 2 * lineHeight, 5), lineHeight);
  });
});
