// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// Where the output area's view stands over its text, and which lines the
// page holds around it: two pages above the view and three below, and the
// lines where the selection begins and ends (where they stand: line_map.js;
// their elements: line_view.js). The view follows the caret, a run's last
// rows and the user's scrolling. As the user scrolls, the lines in view keep
// their places, so a scroll in progress, however fast, goes on as the
// browser drives it; the view is laid out anew after an edit, a run's batch,
// a jump or a move to either end.
import { LineMap } from './line_map.js';

/** @typedef {import('./line_map.js').LineRange} LineRange */
/** @typedef {import('./line_view.js').LineView} LineView */
/** @typedef {import('./positions.js').Change} Change */
/** @typedef {import('./positions.js').Position} Position */
/** @typedef {import('./positions.js').Selection} Selection */
/** @typedef {import('./text_lines.js').TextSource} TextSource */

/**
 * The line at the view's top, and how far below that line's top the view
 * begins (negative above the first line, by the area's padding).
 * @typedef {{ readonly line: number, readonly offset: number }} ViewTop
 */

const tallestArea = 8_000_000;
// While a run's rows come in, the view follows them no more often than this
// many milliseconds, so that the page's thread stays free for the user.
const followEvery = 100;

// The view's top at the end of the text: the last line at the bottom.
/** @type {ViewTop} */
const atEnd = Object.freeze({ line: Infinity, offset: 0 });
/** @type {ViewTop} */
const atStart = Object.freeze({ line: 0, offset: -Infinity });

export class Viewport {
  #element;
  #lineHeight;
  #lines;
  #view;
  #selection;
  #map;
  /** @type {ViewTop} */
  #top = atStart;
  // The lines kept around the view.
  /** @type {LineRange} */
  #around = [0, 0];
  #followQueued = false;
  #lastFollowed = -Infinity;
  /** @type {number | null} */
  #padding = null;

  /**
   * @param {HTMLElement} element  the area, which scrolls
   * @param {number} lineHeight
   * @param {TextSource} lines  the text
   * @param {LineView} view  the lines in the page
   * @param {() => Selection} selection  the area's selection, as it stands
   */
  constructor(element, lineHeight, lines, view, selection) {
    this.#element = element;
    this.#lineHeight = lineHeight;
    this.#lines = lines;
    this.#view = view;
    this.#selection = selection;
    this.#map = new LineMap(lineHeight, { tallest: tallestArea });
  }

  // The text was emptied: the view goes to its start.
  clear() {
    this.#top = atStart;
    this.#view.clear();
  }

  /**
   * Lines came in before the last line (a run's batch): the view goes to the
   * end at the next frame, but no more often than `followEvery` while lines
   * keep coming; `show` shows them then (see showQueued).
   * @param {Change} change
   * @param {() => void} show
   */
  followEnd(change, show) {
    this.#view.follow(change);
    this.#top = atEnd;
    if (this.#followQueued) return;
    this.#followQueued = true;
    const wait = Math.max(0, this.#lastFollowed + followEvery - performance.now());
    setTimeout(() => {
      // A hidden page gets no frames; it shows the lines when it is seen again.
      if (!document.hidden) requestAnimationFrame(() => show());
    }, wait);
  }

  // Whether lines that came in wait to be shown: the view is laid out then
  // anyway.
  get followQueued() {
    return this.#followQueued;
  }

  // Lays the view out at once with what followEnd has not shown yet; false
  // when there is nothing.
  showQueued() {
    if (!this.#followQueued) return false;
    this.#lastFollowed = performance.now();
    this.render();
    return true;
  }

  // Lays the view out anew where it stands.
  render() {
    this.#followQueued = false;
    this.#layOut(this.#map.measuredHeights);
  }

  /**
   * The view to the start or the end of the text.
   * @param {'start' | 'end'} where
   */
  goTo(where) {
    this.#top = where === 'start' ? atStart : atEnd;
    this.render();
  }

  /**
   * An edit changed the text: the lines in the page, their heights and the
   * line at the view's top follow it (the edited lines are measured again),
   * and the view is laid out anew.
   * @param {Change} change
   */
  edited(change) {
    /** @type {Map<number, number>} */
    const heights = new Map();
    for (const [line, height] of this.#map.measuredHeights) {
      const after = change.mapLine(line);
      if (after !== null && !change.changes(line)) heights.set(after, height);
    }
    this.#view.follow(change);
    // The view keeps its top line, wherever the edit moved it.
    if (this.#top !== atEnd && this.#top !== atStart) {
      const line = change.mapLine(this.#top.line);
      this.#top = line === null ? { line: change.from.line, offset: 0 } : { line, offset: this.#top.offset };
    }
    this.#layOut(heights);
  }

  /**
   * Scrolls as little as shows a position's line whole, and keeps the lines
   * around it in the page.
   * @param {Position} position
   */
  reveal(position) {
    if (!this.#map.isShown(position.line)) {
      this.#top = { line: position.line, offset: 0 };
      this.#layOut(this.#map.measuredHeights);
    }
    const element = this.#element;
    const padding = this.#paddingTop;
    const top = this.#map.top(position.line);
    const bottom = top + (this.#map.shownHeight(position.line) ?? this.#lineHeight) + 2 * padding;
    if (top < element.scrollTop) element.scrollTop = top;
    else if (bottom > element.scrollTop + element.clientHeight) element.scrollTop = bottom - element.clientHeight;
    this.#top = this.#topAt(element.scrollTop);
    this.#keepAroundView();
  }

  // The user scrolled: the lines in the page follow the view. A jump far
  // from them (the scroll position set) lands on the line at the same
  // fraction of a map laid out alike; returns whether the view jumped.
  scrolled() {
    const y = this.#element.scrollTop - this.#paddingTop;
    if (!this.#map.lineAt(y).near) {
      this.#map.layOut(this.#lines.lineCount, this.#map.shownRanges, this.#map.measuredHeights);
      this.#top = this.#topAt(this.#element.scrollTop);
      this.#layOut(this.#map.measuredHeights);
      return true;
    }
    this.#top = this.#topAt(this.#element.scrollTop);
    this.#keepAroundView();
    return false;
  }

  get #paddingTop() {
    this.#padding ??= parseFloat(getComputedStyle(this.#element).paddingTop) || 0;
    return this.#padding;
  }

  // Lines in a view's height.
  #pageLines() {
    return Math.max(1, Math.ceil(this.#element.clientHeight / this.#lineHeight));
  }

  /**
   * The lines to hold around a line at the view's top: two pages above it
   * and three below; and the lines where the selection begins and ends.
   * @param {number} topLine
   * @returns {LineRange[]}
   */
  #wantedRanges(topLine) {
    const count = this.#lines.lineCount;
    const page = this.#pageLines();
    const first = this.#top === atEnd ? count - 3 * page : topLine - 2 * page;
    this.#around = [Math.max(0, first), Math.min(count, Math.max(first, topLine) + 3 * page)];
    const { anchor, focus } = this.#selection();
    return [this.#around, [anchor.line, anchor.line + 1], [focus.line, focus.line + 1]];
  }

  /**
   * Lays the lines out anew around the view's top and scrolls to it.
   * @param {ReadonlyMap<number, number>} heights  the lines' measured heights
   * @param {number} [fullTo]  see LineMap.layOut
   */
  #layOut(heights, fullTo = 0) {
    const count = this.#lines.lineCount;
    const topLine = Math.min(this.#top.line, count - 1);
    this.#map.layOut(count, this.#wantedRanges(topLine), heights, fullTo);
    this.#updateView(topLine);
    const element = this.#element;
    const scrollTop = this.#top === atEnd ? element.scrollHeight - element.clientHeight
      : Math.max(0, this.#paddingTop + this.#map.top(topLine) + this.#top.offset);
    // The same place again would stop a smooth scroll on its way.
    if (Math.abs(element.scrollTop - scrollTop) >= 1) element.scrollTop = scrollTop;
    this.#top = this.#topAt(element.scrollTop);
  }

  /**
   * Puts the map's lines into the page and gives the map their heights as
   * measured, `keep` staying where it is; returns how far `keep` moved.
   * @param {number} keep
   */
  #updateView(keep) {
    const changed = this.#view.update(this.#map.items());
    if (changed.length === 0) return 0;
    let moved = 0;
    for (const { line, height } of changed) moved += this.#map.setHeight(line, height, keep);
    this.#view.update(this.#map.items());
    return moved;
  }

  /**
   * The line at a scroll position, and the position's distance below its top.
   * @param {number} scrollTop
   * @returns {ViewTop}
   */
  #topAt(scrollTop) {
    const { line, offset } = this.#map.lineAt(scrollTop - this.#paddingTop);
    return { line, offset };
  }

  // Moves the lines held in the page along with the view. The lines in view
  // keep their places, so a scroll in progress, however fast, goes on as the
  // browser drives it.
  #keepAroundView() {
    const count = this.#lines.lineCount;
    const topLine = Math.min(this.#top.line, count - 1);
    // The browser moves the caret a page at a time among the lines in the
    // page: a page of them must stay beyond the view on either side.
    const page = this.#pageLines();
    const [first, end] = this.#around;
    if (!(first > 0 && topLine - page < first) && !(end < count && topLine + 2 * page > end)) return;
    if (!this.#map.show(this.#wantedRanges(topLine), topLine)) {
      // The view has come up to the top of the scroll range through lines
      // scaled down, or the map has grown as tall as it may: laid out anew,
      // the lines above the view at full height where they are few, so that
      // it goes on a line a line (the scroll position moves once, the view
      // not).
      this.#layOut(this.#map.measuredHeights, this.#map.fullHeightAbove);
      return;
    }
    const moved = this.#updateView(topLine);
    if (moved !== 0) this.#element.scrollTop += moved;
  }
}
