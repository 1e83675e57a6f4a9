// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// Where the output area's lines stand, in pixels from the top of its text,
// for any number of lines. The lines the page shows lie one under the other
// at their own heights; the lines between them stand as gaps, one height
// each. No engine can make an element as tall as five million lines
// (Chromium and WebKit stop near 2^25 px, Firefox near 1.8·10^7 px and wraps
// beyond), so where the whole text would be taller than `tallest` the gaps
// are scaled down alike.
//
// Next to shown lines a gap keeps up to `margin` lines at a line's height:
// a scroll that runs past the shown lines, however fast, still moves one line
// a line until the page shows them. Deeper in, the gap's lines share what is
// left of its height; a jump there lands on the line at the same fraction.
//
// As the view moves, the lines shown change (show) without moving any line
// that stays shown: the gaps next to them give or take the difference. So the
// browser's scroll position always points at the same lines and a scroll in
// progress is never set back. Moving down, the lines that come out of the gap
// below take a line's height each, more than their share: the whole grows a
// little a line, up to twice `tallest` (under every engine's tallest element),
// where the map is laid out anew. The map is plain arithmetic, with no DOM.

/**
 * Lines first … end − 1, as [first, end].
 * @typedef {[first: number, end: number]} LineRange
 */

/**
 * The line at a height, how far below its top the height is, and whether the
 * line is shown or near the shown lines (at a line's height from them).
 * @typedef {{ line: number, offset: number, near: boolean }} LineAt
 */

// A line the page shows, at its own height.
export class ShownLine {
  /**
   * @param {number} line
   * @param {number} height
   */
  constructor(line, height) {
    /** @readonly */
    this.line = line;
    /** @readonly */
    this.height = height;
  }

  get first() {
    return this.line;
  }

  get end() {
    return this.line + 1;
  }
}

// Lines first … end − 1, not in the page, standing in one height.
export class Gap {
  /**
   * @param {number} first
   * @param {number} end
   * @param {number} height
   */
  constructor(first, end, height) {
    /** @readonly */
    this.first = first;
    /** @readonly */
    this.end = end;
    /** @readonly */
    this.height = height;
  }
}

/**
 * What stands in the map, top to bottom: shown lines and the gaps between
 * them, together every line once. Neither changes once made.
 * @typedef {ShownLine | Gap} MapItem
 */

export class LineMap {
  #lineHeight;
  #tallest;
  #margin;
  #count = 1;
  // The scale of the gaps when the map was last laid out.
  #scale = 1;
  /** @type {readonly MapItem[]} */
  #items = [];
  // Where each item starts.
  /** @type {number[]} */
  #tops = [];
  #height = 0;

  /**
   * @param {number} lineHeight
   * @param {{ tallest?: number, margin?: number }} [options]
   */
  constructor(lineHeight, { tallest = 8_000_000, margin = 250 } = {}) {
    this.#lineHeight = lineHeight;
    this.#tallest = tallest;
    this.#margin = margin;
    this.#setItems([new ShownLine(0, lineHeight)]);
  }

  // The height of the whole text.
  get height() {
    return this.#height;
  }

  // The shown lines and the gaps, top to bottom.
  *items() {
    yield* this.#items;
  }

  /**
   * The shown lines as ranges.
   * @returns {LineRange[]}
   */
  get shownRanges() {
    /** @type {LineRange[]} */
    const ranges = [];
    for (const item of this.#items) {
      if (item instanceof Gap) continue;
      const last = ranges.at(-1);
      if (last && last[1] === item.line) last[1] = item.line + 1;
      else ranges.push([item.line, item.line + 1]);
    }
    return ranges;
  }

  /**
   * The shown lines' heights, where they are not a line's height.
   * @returns {Map<number, number>}
   */
  get measuredHeights() {
    const heights = new Map();
    for (const item of this.#items) {
      if (item instanceof ShownLine && item.height !== this.#lineHeight) heights.set(item.line, item.height);
    }
    return heights;
  }

  /** @param {number} line */
  isShown(line) {
    return this.#items[this.#indexOf(line)] instanceof ShownLine;
  }

  /**
   * A shown line's height; null for a line in a gap.
   * @param {number} line
   */
  shownHeight(line) {
    const item = this.#items[this.#indexOf(line)];
    return item instanceof ShownLine ? item.height : null;
  }

  /**
   * Lays the map out anew for `count` lines: those in `ranges` shown, each
   * at its height in `heights` or a line's height; the lines between them in
   * gaps, all scaled alike so that the whole is no taller than `tallest`,
   * but for the lines before `fullTo`, which keep a line's height (see
   * fullHeightAbove).
   * @param {number} count
   * @param {readonly LineRange[]} ranges
   * @param {ReadonlyMap<number, number>} [heights]
   * @param {number} [fullTo]
   */
  layOut(count, ranges, heights = new Map(), fullTo = 0) {
    const lineHeight = this.#lineHeight;
    this.#count = count;
    const shown = normalized(ranges, count);
    let shownLines = 0;
    let shownHeight = 0;
    for (const [first, end] of shown) {
      shownLines += end - first;
      for (let line = first; line < end; ++line) shownHeight += heights.get(line) ?? lineHeight;
    }
    const full = Math.min(fullTo, shown[0]?.[0] ?? 0);
    const gapHeight = (count - shownLines - full) * lineHeight;
    const room = Math.max(0, this.#tallest - shownHeight - full * lineHeight);
    const scale = gapHeight <= room ? 1 : room / gapHeight;
    this.#scale = scale;
    // Each gap's height in whole pixels, rounded where it ends so that the
    // roundings never add up.
    let scaledBefore = 0;
    /**
     * @param {number} first
     * @param {number} end
     */
    const gap = (first, end) => {
      const fullLines = Math.max(0, Math.min(end, full) - first);
      const scaled = end - first - fullLines;
      const height = fullLines * lineHeight +
        Math.round((scaledBefore + scaled) * lineHeight * scale) - Math.round(scaledBefore * lineHeight * scale);
      scaledBefore += scaled;
      return new Gap(first, end, height);
    };
    /** @type {MapItem[]} */
    const items = [];
    let next = 0;
    for (const [first, end] of shown) {
      if (first > next) items.push(gap(next, first));
      for (let line = first; line < end; ++line) items.push(new ShownLine(line, heights.get(line) ?? lineHeight));
      next = end;
    }
    if (next < count) items.push(gap(next, count));
    this.#setItems(items);
  }

  // Where the view, scrolled up through the gap above the lines shown, has
  // run out of room before the first line: the line to lay out with the
  // lines before it at full height (layOut's `fullTo`), so that the view
  // goes on to the first line a line a line; 0 when there are too many.
  get fullHeightAbove() {
    const top = this.#items[0];
    const first = top instanceof Gap ? top.end : 0;
    return first * this.#lineHeight <= this.#tallest / 4 ? first : 0;
  }

  /**
   * Shows the lines in `ranges` instead of those shown now. Every line that
   * stays shown keeps its place (in a range that was apart from the line
   * `keep`, the one nearest to it does), a range with none shown now stands
   * where the map puts its lines now, and the gaps between take up what is
   * left. The lines after the last shown may take more room, never less
   * than their share at the map's scale. Returns false when a gap would need
   * less than no room, or the whole would grow past twice `tallest`: then
   * the map must be laid out anew.
   * @param {readonly LineRange[]} ranges
   * @param {number} keep
   */
  show(ranges, keep) {
    const lineHeight = this.#lineHeight;
    // Each line shown now, and the item that shows it.
    /** @type {Map<number, number>} */
    const shownNow = new Map();
    this.#items.forEach((item, i) => {
      if (item instanceof ShownLine) shownNow.set(item.line, i);
    });
    /** @param {number} line */
    const heightOf = (line) => {
      const i = shownNow.get(line);
      return i === undefined ? lineHeight : this.#items[i].height;
    };
    /** @type {MapItem[]} */
    const items = [];
    let bottom = 0;
    let next = 0;
    for (const [first, end] of normalized(ranges, this.#count)) {
      let fixed = null;
      for (const line of shownNow.keys()) {
        if (line >= first && line < end && (fixed === null || Math.abs(line - keep) < Math.abs(fixed - keep))) fixed = line;
      }
      let top;
      if (fixed === null) {
        top = Math.round(this.top(first));
      } else {
        top = this.#tops[/** @type {number} */ (shownNow.get(fixed))];
        for (let line = first; line < fixed; ++line) top -= heightOf(line);
      }
      // A gap that would need less than no room, or lines that would open
      // up an empty space above the first line.
      if (top < bottom || (first === next && top !== bottom)) return false;
      if (first > next) items.push(new Gap(next, first, top - bottom));
      bottom = top;
      for (let line = first; line < end; ++line) {
        const height = heightOf(line);
        items.push(new ShownLine(line, height));
        bottom += height;
      }
      next = end;
    }
    if (next < this.#count) {
      const least = Math.round((this.#count - next) * lineHeight * this.#scale);
      const height = Math.max(this.#height - bottom, least);
      items.push(new Gap(next, this.#count, height));
      bottom += height;
    }
    if (bottom > 2 * this.#tallest) return false;
    this.#setItems(items);
    return true;
  }

  /**
   * A shown line's height as the page measured it. Where the line lies above
   * `keep`, the gap above it takes up the difference, so that `keep` stays
   * where it is; returns how far `keep` moved all the same (no gap above
   * could take it up).
   * @param {number} line
   * @param {number} height
   * @param {number} keep
   */
  setHeight(line, height, keep) {
    const items = [...this.#items];
    const i = this.#indexOf(line);
    const change = height - items[i].height;
    if (change === 0) return 0;
    items[i] = new ShownLine(line, height);
    let moved = 0;
    if (line < keep) {
      let above = i - 1;
      while (above >= 0 && items[above] instanceof ShownLine) --above;
      const gap = items[above];
      if (gap instanceof Gap && gap.height >= change) {
        items[above] = new Gap(gap.first, gap.end, gap.height - change);
      } else {
        moved = change;
      }
    }
    this.#setItems(items);
    return moved;
  }

  /**
   * The top of a line: in a gap, where the gap puts it.
   * @param {number} line
   */
  top(line) {
    const i = this.#indexOf(line);
    const item = this.#items[i];
    if (item instanceof ShownLine) return this.#tops[i];
    const shape = this.#gapShape(i, item);
    const k = line - item.first;
    const lineHeight = this.#lineHeight;
    let y = this.#tops[i];
    if (k < shape.upper) return y + k * lineHeight;
    y += shape.upper * lineHeight;
    if (k < shape.upper + shape.middle) return y + (k - shape.upper) * shape.middleHeight / shape.middle;
    return y + shape.middleHeight + (k - shape.upper - shape.middle) * lineHeight;
  }

  /**
   * The line at a height, how far into it, and whether the line is shown or
   * near the shown lines (at a line's height from them): a scroll there has
   * not jumped.
   * @param {number} y
   * @returns {LineAt}
   */
  lineAt(y) {
    const items = this.#items;
    if (y < 0) return { line: 0, offset: y, near: true };
    let low = 0;
    let high = items.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.#tops[middle] <= y) low = middle; else high = middle - 1;
    }
    const item = items[low];
    let offset = y - this.#tops[low];
    if (item instanceof ShownLine) return { line: item.line, offset, near: true };
    const lineHeight = this.#lineHeight;
    const shape = this.#gapShape(low, item);
    const first = item.first;
    if (offset < shape.upper * lineHeight) {
      return { line: first + Math.floor(offset / lineHeight), offset: offset % lineHeight, near: true };
    }
    offset -= shape.upper * lineHeight;
    if (offset < shape.middleHeight) {
      const lines = offset / shape.middleHeight * shape.middle;
      const k = Math.min(shape.middle - 1, Math.floor(lines));
      const near = shape.middleHeight >= shape.middle * lineHeight;
      return { line: first + shape.upper + k, offset: (lines - k) * lineHeight, near };
    }
    offset -= shape.middleHeight;
    // Past the end of the text, the last line.
    if (shape.lower === 0) return { line: item.end - 1, offset: offset + lineHeight, near: true };
    const k = Math.min(shape.lower - 1, Math.floor(offset / lineHeight));
    return { line: first + shape.upper + shape.middle + k, offset: offset - k * lineHeight, near: true };
  }

  /**
   * How a gap's height is shared: `upper` lines at a line's height under the
   * shown line above it, `lower` over the shown line below it, and the
   * `middle` lines in `middleHeight`. The lines at full height take at most
   * half the gap.
   * @param {number} i  the gap's place among the items
   * @param {Gap} item
   */
  #gapShape(i, item) {
    const lines = item.end - item.first;
    const sides = (i > 0 ? 1 : 0) + (i < this.#items.length - 1 ? 1 : 0);
    const each = sides === 0 ? 0
      : Math.min(this.#margin, Math.floor(lines / sides), Math.floor(item.height / this.#lineHeight / 2 / sides));
    const upper = i > 0 ? each : 0;
    const lower = i < this.#items.length - 1 ? each : 0;
    return {
      upper, lower, middle: lines - upper - lower, middleHeight: item.height - (upper + lower) * this.#lineHeight,
    };
  }

  /**
   * The place among the items of the item that holds a line.
   * @param {number} line
   */
  #indexOf(line) {
    const items = this.#items;
    let low = 0;
    let high = items.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (items[middle].first <= line) low = middle; else high = middle - 1;
    }
    return low;
  }

  /** @param {readonly MapItem[]} items */
  #setItems(items) {
    this.#items = items;
    this.#tops = new Array(items.length);
    let y = 0;
    items.forEach((item, i) => {
      this.#tops[i] = y;
      y += item.height;
    });
    this.#height = y;
  }
}

/**
 * Ranges within [0, count), in order, those that touch or overlap joined.
 * @param {readonly LineRange[]} ranges
 * @param {number} count
 */
function normalized(ranges, count) {
  const clipped = ranges.map(([first, end]) => /** @type {LineRange} */ ([Math.max(0, first), Math.min(count, end)]))
    .filter(([first, end]) => first < end)
    .sort((p, q) => p[0] - q[0]);
  /** @type {LineRange[]} */
  const joined = [];
  for (const range of clipped) {
    const last = joined.at(-1);
    if (last && range[0] <= last[1]) last[1] = Math.max(last[1], range[1]);
    else joined.push([...range]);
  }
  return joined;
}
