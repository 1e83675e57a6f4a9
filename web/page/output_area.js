// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area: an editable plain-text field that wraps, fed with whole
// lines, and able to hold millions of them. Its parts:
//
// - the text (text_lines.js) and what the user changed in it
//   (edit_history.js);
// - where each line stands (line_map.js): the lines in the page at their own
//   heights, the rest in gaps scaled to what an element can be;
// - the lines the page holds (line_view.js): those around the view and those
//   where the selection begins and ends;
// - typing, input methods and the keys (typing.js), and the clipboard
//   (clipboard.js), which change the text only through this area's edit.
//
// This keeps them together: the selection, the view's place, each edit, and
// what the area tells assistive technology (which line the caret is on, of
// how many).
import { Clipboard } from './clipboard.js';
import { EditHistory } from './edit_history.js';
import { LineMap } from './line_map.js';
import { LineView } from './line_view.js';
import { countLineBreaks, TextLines } from './text_lines.js';
import { Typing } from './typing.js';

const tallestArea = 8_000_000;
const followEvery = 100;

const collapsedAt = (position) => ({ anchor: position, focus: position });
const start = Object.freeze({ line: 0, column: 0 });
// The view's top at the end of the text: the last line at the bottom.
const atEnd = Object.freeze({ line: Infinity, offset: 0 });
const atStart = Object.freeze({ line: 0, offset: -Infinity });

// Busy work without a window around it: it just runs.
const justRun = (label, work) => work(new AbortController().signal, () => {});

export class OutputArea {
  #element;
  #lineHeight;
  #lines = new TextLines();
  #history = new EditHistory();
  #map;
  #view;
  #busy;
  #selection = collapsedAt(start);
  // The line at the view's top, and how far below that line's top the view
  // begins (negative above the first line, by the area's padding); or atEnd.
  #top = atStart;
  // The lines kept around the view: [first, end).
  #around = [0, 0];
  #renderQueued = false;
  #lastFollowed = -Infinity;
  #pointerDown = false;
  // The line an input method is writing into: the page's text of it is the
  // browser's until the composition ends.
  #composing = null;
  #padding = null;
  #description;
  #announcement;
  #announceCaret = false;
  #describeQueued = false;
  // Counts the runs' rows coming in: reading rows into strings stops for
  // them.
  #rowsComing = 0;

  // `busy(label, work)` runs long work (a whole table pasted or copied) the
  // way the window runs a long run: `work(signal, progress)`.
  constructor(element, lineHeight, { busy = justRun } = {}) {
    this.#element = element;
    this.#lineHeight = lineHeight;
    this.#busy = busy;
    this.#map = new LineMap(lineHeight, { tallest: tallestArea });
    this.#view = new LineView(element, this.#lines, this.#map);
    this.#addDescription();
    element.addEventListener('scroll', () => this.#onScroll(), { passive: true });
    element.addEventListener('mousedown', () => { this.#pointerDown = true; });
    window.addEventListener('mouseup', () => { this.#pointerDown = false; }, { capture: true });
    element.addEventListener('focus', () => this.#onFocus());
    document.addEventListener('selectionchange', () => {
      this.#takeSelection();
      this.#describe();
    });
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) this.showQueued();
    });
    new Typing(element, this);
    new Clipboard(element, this);
    this.#render();
  }

  // The text, for the area's own modules (typing.js, clipboard.js).
  get lines() {
    return this.#lines;
  }

  clear() {
    ++this.#rowsComing;
    this.#lines.clear();
    this.#history.clear();
    this.#selection = collapsedAt(start);
    this.#top = atStart;
    this.#view.clear();
    this.#renderWithSelection();
  }

  // Adds whole lines, each ending in "\n", before the last line; the caret
  // goes to the end and the view follows it, as each batch of a run does:
  // at the next frame, but no more often than `followEvery` while lines keep
  // coming, so that the page's thread stays free for the user.
  appendLines(text, count = countLineBreaks(text)) {
    ++this.#rowsComing;
    const last = this.#lines.lineCount - 1;
    this.#lines.appendLines(text, count);
    this.#view.moveLines(last, last + 1, count);
    this.#selection = collapsedAt(this.#lines.end);
    this.#top = atEnd;
    if (this.#renderQueued) return;
    this.#renderQueued = true;
    const wait = Math.max(0, this.#lastFollowed + followEvery - performance.now());
    setTimeout(() => {
      // A hidden page gets no frames; it shows the lines when it is seen again.
      if (!document.hidden) requestAnimationFrame(() => this.showQueued());
    }, wait);
  }

  // Shows at once what appendLines has not shown yet.
  showQueued() {
    if (!this.#renderQueued) return;
    this.#lastFollowed = performance.now();
    this.#renderWithSelection();
  }

  // A run has written its last row: shows what is queued and, once the page
  // is idle, reads the run's rows into strings a batch at a time, so that a
  // copy of many of them hands the browser strings it has already.
  finishRows() {
    this.showQueued();
    const rows = ++this.#rowsComing;
    const whenIdle = window.requestIdleCallback ?? ((work) => setTimeout(work));
    // A batch takes a few milliseconds: as many as the idle time holds.
    const next = (idle) => {
      if (rows !== this.#rowsComing) return;
      do {
        if (!this.#lines.decodeNext()) return;
      } while ((idle?.timeRemaining() ?? 0) > 10);
      whenIdle(next);
    };
    whenIdle(next);
  }

  // The selection as the browser shows it, in the text's positions.
  selection() {
    this.#takeSelection();
    return this.#selection;
  }

  // The position in the text of a place the browser names, or null.
  positionOf(node, offset) {
    return this.#view.textPosition(node, offset);
  }

  select(selection) {
    this.#selection = selection;
    this.#renderWithSelection();
  }

  selectAll() {
    this.select({ anchor: start, focus: this.#lines.end });
  }

  // Ctrl+Home, Ctrl+End: the caret to the start or the end, selecting with
  // Shift; a screen reader hears where it is.
  goTo(where, extend) {
    this.#takeSelection();
    const to = where === 'start' ? start : this.#lines.end;
    this.#selection = { anchor: extend ? this.#selection.anchor : to, focus: to };
    this.#top = where === 'start' ? atStart : atEnd;
    this.#announceCaret = true;
    this.#renderWithSelection();
  }

  // Before a key moves the caret: the view shows the caret first, for the
  // browser moves it from there. A page's move is told to a screen reader.
  revealCaret(announce) {
    this.#takeSelection();
    this.#reveal(this.#selection.focus);
    if (announce) this.#announceCaret = true;
  }

  // Replaces the text between two positions with a string or a TextSlice,
  // keeps it for undo as one step of its `kind` (see EditHistory), leaves the
  // selection at `select` or the caret after what went in, and shows it.
  replace(from, to, text, { kind = 'edit', record = true, select = null } = {}) {
    const removed = this.#lines.slice(from, to);
    const linesBefore = this.#lines.lineCount;
    const heights = this.#map.measuredHeights;
    const end = this.#lines.replace(from, to, text);
    if (record) this.#history.record({ from, removed, inserted: text, end, kind });
    const moved = this.#lines.lineCount - linesBefore;
    this.#view.moveLines(from.line, to.line + 1, moved);
    // The view keeps its top line, wherever the edit moved it.
    if (this.#top !== atEnd && this.#top !== atStart) {
      if (this.#top.line > to.line) this.#top = { ...this.#top, line: this.#top.line + moved };
      else if (this.#top.line > from.line) this.#top = { line: from.line, offset: 0 };
    }
    this.#selection = select ?? collapsedAt(end);
    this.#layOut(movedHeights(heights, from.line, to.line, moved));
    this.#reveal(this.#selection.focus);
    this.#showSelection();
    this.#describe();
    return end;
  }

  undo() {
    this.#change(this.#history.undo());
  }

  redo() {
    this.#change(this.#history.redo());
  }

  #change(change) {
    if (change) this.replace(change.from, change.to, change.text, { record: false, select: change.select });
  }

  // The line an input method writes into, or null once it has ended: until
  // then, the page leaves that line's text and the selection to the browser.
  compose(line) {
    this.#composing = line;
  }

  // Takes into the text what the browser itself changed in the lines in the
  // page (a composition, an input it would not let be cancelled), each line
  // as one step of `kind`.
  readBack(kind) {
    for (const { line } of [...this.#view.shownLines()].reverse()) {
      const shown = this.#view.shownText(line);
      const old = this.#lines.line(line);
      if (shown === null || shown === old) continue;
      let same = 0;
      while (same < Math.min(shown.length, old.length) && shown[same] === old[same]) ++same;
      let sameEnd = 0;
      while (sameEnd < Math.min(shown.length, old.length) - same &&
             shown[shown.length - 1 - sameEnd] === old[old.length - 1 - sameEnd]) ++sameEnd;
      this.replace({ line, column: same }, { line, column: old.length - sameEnd },
        shown.slice(same, shown.length - sameEnd), { kind });
    }
  }

  // Long work on the text: see the constructor.
  busy(label, work) {
    return this.#busy(label, work);
  }

  #renderWithSelection() {
    this.#render();
    this.#showSelection();
    this.#describe();
  }

  #render() {
    this.#renderQueued = false;
    this.#layOut(this.#map.measuredHeights);
  }

  get #paddingTop() {
    this.#padding ??= parseFloat(getComputedStyle(this.#element).paddingTop) || 0;
    return this.#padding;
  }

  // Lines in a view's height.
  #pageLines() {
    return Math.max(1, Math.ceil(this.#element.clientHeight / this.#lineHeight));
  }

  // The lines to hold around a line at the view's top: two pages above it
  // and three below; and the lines where the selection begins and ends.
  #wantedRanges(topLine) {
    const count = this.#lines.lineCount;
    const page = this.#pageLines();
    const first = this.#top === atEnd ? count - 3 * page : topLine - 2 * page;
    this.#around = [Math.max(0, first), Math.min(count, Math.max(first, topLine) + 3 * page)];
    return [this.#around, ...[this.#selection.anchor, this.#selection.focus].map(({ line }) => [line, line + 1])];
  }

  // Lays the lines out anew around the view's top and scrolls to it: after
  // an edit, a run's batch, a jump.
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

  // Puts the map's lines into the page and gives the map their heights as
  // measured, `keep` staying where it is; returns how far `keep` moved.
  #updateView(keep) {
    const changed = this.#view.update(this.#composing);
    if (changed.length === 0) return 0;
    let moved = 0;
    for (const { line, height } of changed) moved += this.#map.setHeight(line, height, keep);
    this.#view.update(this.#composing);
    return moved;
  }

  // The line at a scroll position, and the position's distance below its top.
  #topAt(scrollTop) {
    const { line, offset } = this.#map.lineAt(scrollTop - this.#paddingTop);
    return { line, offset };
  }

  #onScroll() {
    // A run's batch is on its way: it lays the view out anyway.
    if (this.#renderQueued) return;
    this.#takeSelection();
    const y = this.#element.scrollTop - this.#paddingTop;
    if (!this.#map.lineAt(y).near) {
      // A jump far from the lines in the page (the scroll position set): it
      // lands on the line at the same fraction of a map laid out alike.
      this.#map.layOut(this.#lines.lineCount, this.#map.shownRanges, this.#map.measuredHeights);
      this.#top = this.#topAt(this.#element.scrollTop);
      this.#layOut(this.#map.measuredHeights);
      this.#describe();
      return;
    }
    this.#top = this.#topAt(this.#element.scrollTop);
    this.#keepAroundView();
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
      // scaled down: the lines above it go to full height, so that it goes
      // on a line a line (the scroll position moves once, the view not).
      this.#layOut(this.#map.measuredHeights, this.#map.fullHeightAbove);
      return;
    }
    const moved = this.#updateView(topLine);
    if (moved !== 0) this.#element.scrollTop += moved;
  }

  // Scrolls as little as shows `position`'s line whole, and keeps the lines
  // around it in the page.
  #reveal(position) {
    if (!this.#map.isShown(position.line)) {
      this.#top = { line: position.line, offset: 0 };
      this.#layOut(this.#map.measuredHeights);
    }
    const element = this.#element;
    const padding = this.#paddingTop;
    const top = this.#map.top(position.line);
    const bottom = top + this.#map.items.find((item) => item.line === position.line).height + 2 * padding;
    if (top < element.scrollTop) element.scrollTop = top;
    else if (bottom > element.scrollTop + element.clientHeight) element.scrollTop = bottom - element.clientHeight;
    this.#top = this.#topAt(element.scrollTop);
    this.#keepAroundView();
  }

  // The selection the browser shows, as the area's own.
  #takeSelection() {
    if (document.activeElement !== this.#element || this.#composing !== null) return;
    const selection = getSelection();
    if (selection.rangeCount === 0) return;
    const anchor = this.#view.textPosition(selection.anchorNode, selection.anchorOffset);
    const focus = this.#view.textPosition(selection.focusNode, selection.focusOffset);
    if (anchor && focus) this.#selection = { anchor, focus };
  }

  // Shows the area's selection in the browser's, while the area has the
  // focus (a selection put into an editable element would take the focus).
  #showSelection() {
    if (document.activeElement !== this.#element || this.#composing !== null) return;
    const anchor = this.#view.domPoint(this.#selection.anchor);
    const focus = this.#view.domPoint(this.#selection.focus);
    if (!anchor || !focus) return;
    const selection = getSelection();
    if (selection.anchorNode === anchor.node && selection.anchorOffset === anchor.offset &&
        selection.focusNode === focus.node && selection.focusOffset === focus.offset) return;
    selection.setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
  }

  #onFocus() {
    // A click places the caret itself. Focus by the keyboard or the program
    // finds the caret and the view where they were: the browser would have
    // put the caret at the start and scrolled there.
    if (this.#pointerDown) return;
    this.#renderWithSelection();
  }

  // What a screen reader is told of the area beyond the lines in the page:
  // the caret's line and how many lines there are, kept current as its
  // description; after a move by pages or to either end, also said aloud.
  #addDescription() {
    const id = this.#element.id || 'output-area';
    this.#description = document.createElement('div');
    this.#description.id = `${id}-position`;
    this.#description.hidden = true;
    this.#announcement = document.createElement('div');
    this.#announcement.id = `${id}-announcement`;
    this.#announcement.className = 'spoken';
    this.#announcement.setAttribute('role', 'status');
    this.#element.after(this.#description, this.#announcement);
    this.#element.setAttribute('aria-describedby', this.#description.id);
  }

  #describe() {
    if (this.#describeQueued) return;
    this.#describeQueued = true;
    requestAnimationFrame(() => {
      this.#describeQueued = false;
      const text = `строка ${this.#selection.focus.line + 1} из ${this.#lines.lineCount}`;
      if (this.#description.textContent !== text) this.#description.textContent = text;
      if (!this.#announceCaret) return;
      this.#announceCaret = false;
      this.#announcement.textContent = text;
    });
  }
}

// The measured heights of lines from before an edit, numbered as after it:
// the edited lines' are measured again.
function movedHeights(heights, first, last, moved) {
  const after = new Map();
  for (const [line, height] of heights) {
    if (line < first) after.set(line, height);
    else if (line > last) after.set(line + moved, height);
  }
  return after;
}
