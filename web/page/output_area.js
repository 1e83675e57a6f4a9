// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area: an editable plain-text field that wraps, fed with whole
// lines, and able to hold millions of them.
//
// The text lives in TextLines; the page holds only the lines around the
// view, one element a line, and the lines where the selection begins and
// ends. Elements that hold no lines stand for the lines between ("gaps").
// No engine can make an element as tall as five million lines (Chromium and
// WebKit stop near 2^25 px, Firefox near 1.8·10^7 px and wraps beyond), so
// when the whole text would be taller than `tallestArea`, the gaps are
// scaled down: the lines in the page keep their own height and scroll as
// ever, a jump into a gap lands on the line at the same fraction of it.
//
// The browser moves the caret and the selection among the lines in the
// page, and paints them. Every change of the text is the area's own: it
// takes the browser's input events, changes the lines and shows them again,
// so the whole text, also what is not in the page, is what the user typed.
import { comparePositions, countLineBreaks, TextLines } from './text_lines.js';
import { EditHistory } from './edit_history.js';

const tallestArea = 8_000_000;
const followEvery = 100;

const modifierKeys = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock', 'OS']);
const caretKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End']);

const ordered = ({ anchor, focus }) =>
  (comparePositions(anchor, focus) <= 0 ? { from: anchor, to: focus } : { from: focus, to: anchor });
const isCollapsed = ({ anchor, focus }) => comparePositions(anchor, focus) === 0;
const collapsedAt = (position) => ({ anchor: position, focus: position });
const start = { line: 0, column: 0 };
// The view's top at the end of the text: the last line at the bottom.
const atEnd = Object.freeze({ line: Infinity, offset: 0 });

// The text an input event puts in, by its kind; null for kinds that put in
// nothing.
function insertedText(e) {
  switch (e.inputType) {
    case 'insertLineBreak':
    case 'insertParagraph':
      return '\n';
    case 'insertText':
    case 'insertReplacementText':
    case 'insertFromPaste':
    case 'insertFromPasteAsQuotation':
    case 'insertFromDrop':
    case 'insertFromYank':
    case 'insertTranspose':
      return (e.data ?? e.dataTransfer?.getData('text/plain') ?? '').replace(/\r\n?/g, '\n');
    default:
      return null;
  }
}

export class OutputArea {
  #element;
  #lineHeight;
  #lines = new TextLines();
  #history = new EditHistory();
  #selection = collapsedAt(start);
  // The line at the view's top, and how far below that line's top the view
  // begins (negative above the first line, by the area's padding).
  #top = { line: 0, offset: -Infinity };
  // What the page holds, in order: { element, line } or { element, gap: [first, end] }.
  #items = [];
  #itemOf = new Map();
  #shownLines = new Map();
  // The lines kept around the view: [first, end).
  #around = [0, 0];
  #renderQueued = false;
  #lastFollowed = -Infinity;
  #pointerDown = false;

  constructor(element, lineHeight) {
    this.#element = element;
    this.#lineHeight = lineHeight;
    element.addEventListener('scroll', () => this.#onScroll(), { passive: true });
    element.addEventListener('keydown', (e) => this.#onKeyDown(e));
    element.addEventListener('beforeinput', (e) => this.#onBeforeInput(e));
    element.addEventListener('input', (e) => this.#onInput(e));
    element.addEventListener('compositionend', () => this.#readBackLines());
    element.addEventListener('copy', (e) => this.#onCopy(e, false));
    element.addEventListener('cut', (e) => this.#onCopy(e, true));
    element.addEventListener('paste', (e) => this.#onPaste(e));
    element.addEventListener('mousedown', () => { this.#pointerDown = true; });
    window.addEventListener('mouseup', () => { this.#pointerDown = false; }, { capture: true });
    element.addEventListener('focus', () => this.#onFocus());
    document.addEventListener('selectionchange', () => this.#takeSelection());
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) this.showQueued();
    });
    this.#render();
  }

  // The whole text; each row ends in "\n".
  text() {
    return this.#lines.text();
  }

  clear() {
    this.#lines.clear();
    this.#history.clear();
    this.#selection = collapsedAt(start);
    this.#top = { line: 0, offset: -Infinity };
    this.#forgetLines();
    this.#renderWithSelection();
  }

  // Adds whole lines, each ending in "\n", before the last line; the caret
  // goes to the end and the view follows it, as each batch of a run does:
  // at the next frame, but no more often than `followEvery` while lines keep
  // coming, so that the page's thread stays free for the user.
  appendLines(text, count = countLineBreaks(text)) {
    this.#lines.appendLines(text, count);
    this.#selection = collapsedAt(this.#lines.end);
    this.#top = atEnd;
    this.#forgetLines();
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

  #renderWithSelection() {
    this.#render();
    this.#showSelection();
  }

  // Lines in a view's height.
  #pageLines() {
    return Math.max(1, Math.ceil(this.#element.clientHeight / this.#lineHeight));
  }

  #gapScale() {
    const height = this.#lines.lineCount * this.#lineHeight;
    return height <= tallestArea ? 1 : tallestArea / height;
  }

  // Puts into the page the lines around the view and those of the
  // selection, and scrolls to the view's top.
  #render() {
    this.#renderQueued = false;
    this.#putInPage(this.#wantedItems());
    const element = this.#element;
    const scrollTop = this.#top === atEnd ? element.scrollHeight - element.clientHeight
      : this.#shownLines.get(Math.min(this.#top.line, this.#lines.lineCount - 1)).offsetTop + this.#top.offset;
    // The same place again would stop a smooth scroll on its way.
    if (Math.abs(element.scrollTop - scrollTop) >= 1) element.scrollTop = scrollTop;
    this.#top = this.#topAt(element.scrollTop);
  }

  // The lines the page should hold, and gaps for the lines between: two
  // pages above the view's top and three below, and the lines where the
  // selection begins and ends.
  #wantedItems() {
    const count = this.#lines.lineCount;
    const page = this.#pageLines();
    const topLine = Math.min(this.#top.line, count - 1);
    const first = this.#top === atEnd ? Math.max(0, count - 3 * page) : Math.max(0, topLine - 2 * page);
    this.#around = [first, Math.min(count, Math.max(first, topLine) + 3 * page)];
    const ranges = [this.#around];
    for (const { line } of [this.#selection.anchor, this.#selection.focus]) {
      if (line < this.#around[0] || line >= this.#around[1]) ranges.push([line, line + 1]);
    }
    ranges.sort((a, b) => a[0] - b[0]);
    const wanted = [];
    let next = 0;
    for (const [from, to] of ranges) {
      if (to <= next) continue;
      if (from > next) wanted.push({ gap: [next, from] });
      for (let line = Math.max(from, next); line < to; ++line) wanted.push({ line });
      next = to;
    }
    if (next < count) wanted.push({ gap: [next, count] });
    return wanted;
  }

  // Makes the page hold `wanted`, in order. The elements of lines that stay
  // are not moved: the browser's selection lives in them.
  #putInPage(wanted) {
    const staying = new Set(wanted.filter((item) => item.gap === undefined).map((item) => item.line));
    for (const item of this.#items) {
      const current = item.gap === undefined && this.#shownLines.get(item.line) === item.element;
      if (current && staying.has(item.line)) continue;
      item.element.remove();
      if (current) this.#shownLines.delete(item.line);
    }
    const scale = this.#gapScale();
    const element = this.#element;
    let cursor = element.firstChild;
    this.#itemOf.clear();
    for (const item of wanted) {
      item.element = item.gap === undefined ? this.#lineElement(item.line) : this.#gapElement(item.gap, scale);
      this.#itemOf.set(item.element, item);
      if (item.element === cursor) cursor = cursor.nextSibling;
      else element.insertBefore(item.element, cursor);
    }
    // Whatever else the browser left in the area.
    while (cursor) {
      const stray = cursor;
      cursor = cursor.nextSibling;
      stray.remove();
    }
    this.#items = wanted;
  }

  #lineElement(line) {
    let element = this.#shownLines.get(line);
    if (element) return element;
    element = document.createElement('div');
    element.className = 'line';
    const text = this.#lines.line(line);
    // An empty line needs something to be a line's height and hold the caret.
    if (text === '') element.append(document.createElement('br'));
    else element.textContent = text;
    this.#shownLines.set(line, element);
    return element;
  }

  #gapElement([first, end], scale) {
    const gap = document.createElement('div');
    gap.className = 'gap';
    gap.contentEditable = 'false';
    gap.setAttribute('aria-hidden', 'true');
    gap.style.height = `${Math.round((end - first) * this.#lineHeight * scale)}px`;
    return gap;
  }

  // The lines' numbers change with an edit: their elements are made anew.
  #forgetLines() {
    this.#shownLines.clear();
  }

  // The line at a scroll position, and the position's distance below its top.
  #topAt(y) {
    const element = this.#element;
    const count = this.#lines.lineCount;
    if (y > 0 && y >= element.scrollHeight - element.clientHeight - 1 && this.#around[1] < count) return atEnd;
    for (const item of this.#items) {
      const { offsetTop, offsetHeight } = item.element;
      if (offsetTop + offsetHeight <= y && item !== this.#items.at(-1)) continue;
      if (item.gap === undefined) return { line: item.line, offset: y - offsetTop };
      const [first, end] = item.gap;
      // Above the first line: in the area's padding.
      if (y < offsetTop) return { line: first, offset: y - offsetTop };
      // Within a gap: the line at the same fraction of the lines it stands for.
      const lines = Math.max(0, Math.min(1, (y - offsetTop) / Math.max(1, offsetHeight))) * (end - first);
      const line = Math.min(end - 1, first + Math.floor(lines));
      return { line, offset: (lines - (line - first)) * this.#lineHeight };
    }
    return { line: 0, offset: y };
  }

  #onScroll() {
    this.#takeSelection();
    this.#top = this.#topAt(this.#element.scrollTop);
    this.#keepAroundView();
  }

  #keepAroundView() {
    const top = this.#top;
    if (this.#renderQueued) return;
    // The browser moves the caret a page at a time among the lines in the
    // page: a page of them must stay beyond the view on either side.
    const page = this.#pageLines();
    const [first, end] = this.#around;
    const needed = top === atEnd ? [this.#lines.lineCount - 2 * page, this.#lines.lineCount]
      : [top.line - page, top.line + 2 * page];
    if (needed[0] < first && first > 0 || needed[1] > end && end < this.#lines.lineCount) this.#render();
  }

  // Scrolls as little as shows `position`'s line whole, and keeps the lines
  // around it in the page.
  #reveal(position) {
    const element = this.#element;
    if (!this.#shownLines.has(position.line)) {
      this.#top = { line: position.line, offset: 0 };
      this.#render();
    }
    const line = this.#shownLines.get(position.line);
    const { paddingTop, paddingBottom } = getComputedStyle(element);
    const top = line.offsetTop - parseFloat(paddingTop);
    const bottom = line.offsetTop + line.offsetHeight + parseFloat(paddingBottom);
    if (top < element.scrollTop) element.scrollTop = top;
    else if (bottom > element.scrollTop + element.clientHeight) element.scrollTop = bottom - element.clientHeight;
    this.#top = this.#topAt(element.scrollTop);
    this.#keepAroundView();
  }

  // The browser's place for a position in the text, if its line is in the page.
  #domPoint({ line, column }) {
    const element = this.#shownLines.get(line);
    if (!element) return null;
    for (const node of element.childNodes) {
      if (node.nodeType !== Node.TEXT_NODE) continue;
      if (column <= node.length) return { node, offset: column };
      column -= node.length;
    }
    return { node: element, offset: element.childNodes.length && element.lastChild.nodeName === 'BR' ? 0 : element.childNodes.length };
  }

  // The position in the text of a place the browser names.
  #textPosition(node, offset) {
    const area = this.#element;
    if (node === area) {
      const child = area.childNodes[offset];
      if (child) return this.#positionBefore(child);
      const last = this.#items.at(-1);
      return last ? this.#positionAfter(last) : null;
    }
    let child = node;
    while (child && child.parentNode !== area) child = child.parentNode;
    const item = child && this.#itemOf.get(child);
    if (!item) return null;
    if (item.gap !== undefined) return { line: item.gap[0], column: 0 };
    let column = 0;
    if (node.nodeType === Node.TEXT_NODE) {
      column = offset;
      for (let before = node.previousSibling; before; before = before.previousSibling) column += before.textContent.length;
      for (let parent = node.parentNode; parent !== child; parent = parent.parentNode) {
        for (let before = parent.previousSibling; before; before = before.previousSibling) column += before.textContent.length;
      }
    } else if (node === child) {
      for (let k = 0; k < offset; ++k) column += child.childNodes[k].textContent.length;
    }
    return { line: item.line, column: Math.min(column, this.#lines.line(item.line).length) };
  }

  #positionBefore(child) {
    const item = this.#itemOf.get(child);
    if (!item) return null;
    return { line: item.gap === undefined ? item.line : item.gap[0], column: 0 };
  }

  #positionAfter(item) {
    const line = item.gap === undefined ? item.line : item.gap[1] - 1;
    return { line, column: this.#lines.line(line).length };
  }

  // The selection the browser shows, as the area's own.
  #takeSelection() {
    if (document.activeElement !== this.#element) return;
    const selection = getSelection();
    if (selection.rangeCount === 0) return;
    const anchor = this.#textPosition(selection.anchorNode, selection.anchorOffset);
    const focus = this.#textPosition(selection.focusNode, selection.focusOffset);
    if (anchor && focus) this.#selection = { anchor, focus };
  }

  // Shows the area's selection in the browser's, while the area has the
  // focus (a selection put into an editable element would take the focus).
  #showSelection() {
    if (document.activeElement !== this.#element) return;
    const anchor = this.#domPoint(this.#selection.anchor);
    const focus = this.#domPoint(this.#selection.focus);
    if (!anchor || !focus) return;
    const selection = getSelection();
    if (selection.anchorNode === anchor.node && selection.anchorOffset === anchor.offset &&
        selection.focusNode === focus.node && selection.focusOffset === focus.offset) return;
    selection.setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
  }

  #select(selection) {
    this.#selection = selection;
    this.#renderWithSelection();
  }

  #onFocus() {
    // A click places the caret itself. Focus by the keyboard or the program
    // finds the caret and the view where they were: the browser would have
    // put the caret at the start and scrolled there.
    if (this.#pointerDown) return;
    this.#renderWithSelection();
  }

  #onKeyDown(e) {
    if (e.isComposing || modifierKeys.has(e.key)) return;
    this.#takeSelection();
    const command = (e.ctrlKey || e.metaKey) && !e.altKey;
    if (command && !e.shiftKey && e.code === 'KeyA') {
      e.preventDefault();
      this.#select({ anchor: start, focus: this.#lines.end });
    } else if (command && (e.key === 'Home' || e.key === 'End')) {
      e.preventDefault();
      const to = e.key === 'Home' ? start : this.#lines.end;
      this.#selection = { anchor: e.shiftKey ? this.#selection.anchor : to, focus: to };
      this.#top = e.key === 'Home' ? { line: 0, offset: -Infinity } : atEnd;
      this.#renderWithSelection();
    } else if (command && (e.code === 'KeyZ' || e.code === 'KeyY')) {
      e.preventDefault();
      this.#undo(e.code === 'KeyY' || e.shiftKey);
    } else if ((e.key === 'Delete' || e.key === 'Backspace') && !e.shiftKey && !e.altKey && !command &&
               !isCollapsed(this.#selection)) {
      // Not every engine asks before deleting a selection this long.
      e.preventDefault();
      const { from, to } = ordered(this.#selection);
      this.#edit(from, to, '');
    } else if (caretKeys.has(e.key)) {
      // The caret moves from where it is, which the view shows first.
      this.#reveal(this.#selection.focus);
    }
  }

  #onBeforeInput(e) {
    // Text being composed (an input method) goes in as the browser puts it,
    // and is read back when the composition ends; so does any input the
    // browser will not let be cancelled.
    if (!e.cancelable || e.inputType === 'insertCompositionText' || e.isComposing) return;
    e.preventDefault();
    if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') {
      this.#undo(e.inputType === 'historyRedo');
      return;
    }
    this.#takeSelection();
    const text = insertedText(e);
    if (text === null && !e.inputType.startsWith('delete')) return;
    const { from, to } = this.#targetRange(e);
    if (text === null && comparePositions(from, to) === 0) return;
    this.#edit(from, to, text ?? '');
  }

  // Where an input event acts: the area's selection when it holds text
  // (it may reach far beyond the lines in the page); else the character
  // before or after the caret, or the range the browser names for a word,
  // a line or a drop.
  #targetRange(e) {
    const selected = ordered(this.#selection);
    if (!isCollapsed(this.#selection)) return selected;
    const caret = selected.from;
    if (e.inputType === 'deleteContentBackward') return { from: this.#step(caret, -1), to: caret };
    if (e.inputType === 'deleteContentForward') return { from: caret, to: this.#step(caret, 1) };
    const [target] = e.getTargetRanges?.() ?? [];
    if (target && (e.inputType.startsWith('delete') || e.inputType === 'insertFromDrop')) {
      const from = this.#textPosition(target.startContainer, target.startOffset);
      const to = this.#textPosition(target.endContainer, target.endOffset);
      if (from && to) return comparePositions(from, to) <= 0 ? { from, to } : { from: to, to: from };
    }
    return selected;
  }

  // One character on from a position (a line break counts as one), a
  // surrogate pair as one.
  #step({ line, column }, direction) {
    const text = this.#lines.line(line);
    if (direction < 0) {
      if (column === 0) return line === 0 ? { line, column } : { line: line - 1, column: this.#lines.line(line - 1).length };
      const pair = column >= 2 && /[\uDC00-\uDFFF]/.test(text[column - 1]) && /[\uD800-\uDBFF]/.test(text[column - 2]);
      return { line, column: column - (pair ? 2 : 1) };
    }
    if (column === text.length) return line + 1 < this.#lines.lineCount ? { line: line + 1, column: 0 } : { line, column };
    const pair = /[\uD800-\uDBFF]/.test(text[column]) && /[\uDC00-\uDFFF]/.test(text[column + 1] ?? '');
    return { line, column: column + (pair ? 2 : 1) };
  }

  // Replaces the text between two positions, leaves the caret after what
  // went in, and shows it.
  #edit(from, to, text, record = true) {
    const removed = this.#lines.textBetween(from, to);
    const end = this.#lines.replace(from, to, text);
    if (record) this.#history.record({ from, removed, inserted: text, end });
    this.#selection = collapsedAt(end);
    this.#forgetLines();
    this.#render();
    this.#reveal(end);
    this.#showSelection();
    return end;
  }

  #undo(redo) {
    const step = redo ? this.#history.redo() : this.#history.undo();
    if (!step) return;
    if (redo) {
      this.#edit(step.from, this.#endAfter(step.from, step.removed), step.inserted, false);
    } else {
      const end = this.#edit(step.from, step.end, step.removed, false);
      this.#select({ anchor: step.from, focus: end });
    }
  }

  // The position after `text` put in at `from`.
  #endAfter(from, text) {
    const breaks = countLineBreaks(text);
    const last = text.length - text.lastIndexOf('\n') - 1;
    return { line: from.line + breaks, column: breaks === 0 ? from.column + text.length : last };
  }

  // Input the browser put in on its own (a composition, or an input event
  // it would not let be cancelled): the lines in the page are read back
  // into the text. The area's own edits fire no input event.
  #onInput(e) {
    if (!e.isComposing) this.#readBackLines();
  }

  #readBackLines() {
    const lines = this.#items.filter((item) => item.gap === undefined).reverse();
    let changed = false;
    for (const { line, element } of lines) {
      const text = element.textContent;
      const old = this.#lines.line(line);
      if (text === old) continue;
      this.#lines.replace({ line, column: 0 }, { line, column: old.length }, text);
      changed = true;
    }
    if (!changed) return;
    this.#takeSelection();
    this.#history.clear();
    this.#forgetLines();
    this.#renderWithSelection();
  }

  // A paste takes the clipboard's text from the paste itself: the input
  // event that follows it does not carry it in every engine.
  #onPaste(e) {
    const text = e.clipboardData?.getData('text/plain');
    if (text === undefined) return;
    e.preventDefault();
    this.#takeSelection();
    const { from, to } = ordered(this.#selection);
    this.#edit(from, to, text.replace(/\r\n?/g, '\n'));
  }

  #onCopy(e, cut) {
    this.#takeSelection();
    if (isCollapsed(this.#selection)) return;
    const { from, to } = ordered(this.#selection);
    e.preventDefault();
    e.clipboardData.setData('text/plain', this.#lines.textBetween(from, to));
    if (cut) this.#edit(from, to, '');
  }
}
