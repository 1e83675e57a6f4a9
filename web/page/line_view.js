// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The lines the output area holds in the page, and the browser's selection
// among them: one element a line for the lines the map shows, and an empty
// element of its height for each gap. A line's element stays as the view
// moves and across edits, which only patch the text of the lines they
// change; elements of lines that leave are used again for lines that come.
// So the browser's caret and selection, an input method and a screen reader
// keep the nodes they hold.
import { ShownLine } from './line_map.js';

/** @typedef {import('./line_map.js').MapItem} MapItem */
/** @typedef {import('./positions.js').Change} Change */
/** @typedef {import('./positions.js').Position} Position */
/** @typedef {import('./positions.js').Selection} Selection */
/** @typedef {import('./text_lines.js').TextSource} TextSource */

/**
 * A place in the page as the browser names it: a node and an offset in it.
 * @typedef {{ node: Node, offset: number }} DomPoint
 */

/**
 * A shown line whose height in the page is not the map's.
 * @typedef {{ line: number, height: number }} MeasuredLine
 */

export class LineView {
  #area;
  #lines;
  // The element of each line in the page, and what each element stands for.
  /** @type {Map<number, HTMLElement>} */
  #elements = new Map();
  /** @type {Map<Node, MapItem>} */
  #items = new Map();
  /** @type {HTMLElement[]} */
  #spareLines = [];
  /** @type {HTMLElement[]} */
  #gaps = [];
  // The lines shown, top to bottom, and the last line, as last put in.
  /** @type {number[]} */
  #shown = [];
  #lastLine = 0;
  // The line an input method is writing into: the page's text of it, and
  // the selection, are the browser's until the composition ends.
  /** @type {number | null} */
  #composing = null;

  /**
   * @param {HTMLElement} area  the element the lines go in
   * @param {TextSource} lines  the text
   */
  constructor(area, lines) {
    this.#area = area;
    this.#lines = lines;
  }

  // The lines shown, top to bottom.
  shownLines() {
    return [...this.#shown];
  }

  /**
   * The line an input method writes into, or null once it has ended.
   * @param {number | null} line
   */
  compose(line) {
    this.#composing = line;
  }

  /**
   * An edit changed the text: the elements go with their lines. The line
   * where it starts keeps its element, to be patched; those of the lines it
   * took out are spare.
   * @param {Change} change
   */
  follow(change) {
    /** @type {Map<number, HTMLElement>} */
    const elements = new Map();
    for (const [line, element] of this.#elements) {
      const after = change.mapLine(line);
      if (after === null) this.#spare(element);
      else elements.set(after, element);
    }
    this.#elements = elements;
  }

  clear() {
    for (const element of this.#elements.values()) this.#spare(element);
    this.#elements.clear();
  }

  /**
   * Makes the page hold the map's lines and gaps, in order, the text of the
   * line an input method writes into as the browser has it. Returns the
   * lines just put in or changed whose height in the page is not the map's.
   * @param {Iterable<MapItem>} mapItems
   * @returns {MeasuredLine[]}
   */
  update(mapItems) {
    const items = [...mapItems];
    const shown = new Set();
    for (const item of items) if (item instanceof ShownLine) shown.add(item.line);
    for (const [line, element] of this.#elements) {
      if (shown.has(line)) continue;
      this.#spare(element);
      this.#elements.delete(line);
    }
    // Gaps have no selection in them: they are taken out and put back where
    // they go, so that no line's element is ever moved.
    for (const gap of this.#gaps) gap.remove();
    const area = this.#area;
    /** @type {ShownLine[]} */
    const changed = [];
    let cursor = area.firstChild;
    let gaps = 0;
    this.#items.clear();
    for (const item of items) {
      let element;
      if (item instanceof ShownLine) {
        element = this.#elements.get(item.line);
        const placed = !element;
        if (!element) {
          element = this.#spareLines.pop() ?? lineElement();
          this.#elements.set(item.line, element);
        }
        const patched = item.line !== this.#composing && setLineText(element, this.#lines.line(item.line));
        if (placed || patched) changed.push(item);
      } else {
        element = this.#gaps[gaps] ?? gapElement();
        this.#gaps[gaps++] = element;
        const height = `${item.height}px`;
        if (element.style.height !== height) element.style.height = height;
      }
      this.#items.set(element, item);
      if (element === cursor) cursor = cursor.nextSibling;
      else area.insertBefore(element, cursor);
    }
    this.#gaps.length = gaps;
    this.#shown = [...shown];
    this.#lastLine = (items.at(-1)?.end ?? 1) - 1;
    // Whatever else the browser left in the area.
    while (cursor) {
      const stray = cursor;
      cursor = cursor.nextSibling;
      stray.remove();
    }
    return changed.map(({ line }) => ({ line, height: this.#element(line).offsetHeight }))
      .filter(({ height }, i) => height !== changed[i].height);
  }

  /**
   * The text the page shows on a line, as the browser may have changed it;
   * null for a line not in the page.
   * @param {number} line
   */
  shownText(line) {
    const element = this.#elements.get(line);
    return element ? textOf(element) : null;
  }

  /**
   * The browser's place for a position in the text, if its line is in the
   * page.
   * @param {Position} position
   * @returns {DomPoint | null}
   */
  #domPoint({ line, column }) {
    const element = this.#elements.get(line);
    if (!element) return null;
    for (const node of element.childNodes) {
      if (!(node instanceof Text)) continue;
      if (column <= node.length) return { node, offset: column };
      column -= node.length;
    }
    return { node: element, offset: element.lastChild?.nodeName === 'BR' ? 0 : element.childNodes.length };
  }

  /**
   * The position in the text of a place the browser names, or null.
   * @param {Node | null} node
   * @param {number} offset
   * @returns {Position | null}
   */
  textPosition(node, offset) {
    const area = this.#area;
    if (node === area) {
      const child = area.childNodes[offset];
      if (child) return this.#positionBefore(child);
      const line = this.#lastLine;
      return { line, column: this.#lines.line(line).length };
    }
    let child = node;
    while (child && child.parentNode !== area) child = child.parentNode;
    const item = child && this.#items.get(child);
    if (!child || !node || !item) return null;
    if (!(item instanceof ShownLine)) return { line: item.first, column: 0 };
    let column = 0;
    if (node instanceof Text) {
      column = offset;
      for (let before = node.previousSibling; before; before = before.previousSibling) column += textLength(before);
      for (let parent = node.parentNode; parent && parent !== child; parent = parent.parentNode) {
        for (let before = parent.previousSibling; before; before = before.previousSibling) column += textLength(before);
      }
    } else if (node === child) {
      for (let k = 0; k < offset; ++k) column += textLength(child.childNodes[k]);
    }
    return { line: item.line, column: Math.min(column, this.#lines.line(item.line).length) };
  }

  /**
   * The browser's selection in the text's positions, while the area has the
   * focus and no input method writes; else null.
   * @returns {Selection | null}
   */
  selection() {
    if (!this.#ownsSelection()) return null;
    const selection = getSelection();
    if (!selection || selection.rangeCount === 0) return null;
    const anchor = this.textPosition(selection.anchorNode, selection.anchorOffset);
    const focus = this.textPosition(selection.focusNode, selection.focusOffset);
    return anchor && focus ? { anchor, focus } : null;
  }

  /**
   * Shows a selection in the browser's, while the area has the focus (a
   * selection put into an editable element would take the focus) and no
   * input method writes.
   * @param {Selection} shown
   */
  showSelection(shown) {
    if (!this.#ownsSelection()) return;
    const anchor = this.#domPoint(shown.anchor);
    const focus = this.#domPoint(shown.focus);
    const selection = getSelection();
    if (!anchor || !focus || !selection) return;
    if (selection.anchorNode === anchor.node && selection.anchorOffset === anchor.offset &&
        selection.focusNode === focus.node && selection.focusOffset === focus.offset) return;
    selection.setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
  }

  #ownsSelection() {
    return document.activeElement === this.#area && this.#composing === null;
  }

  /**
   * The element of a line in the page.
   * @param {number} line
   */
  #element(line) {
    return /** @type {HTMLElement} */ (this.#elements.get(line));
  }

  /** @param {Node} child */
  #positionBefore(child) {
    const item = this.#items.get(child);
    if (!item) return null;
    return { line: item.first, column: 0 };
  }

  /** @param {HTMLElement} element */
  #spare(element) {
    element.remove();
    this.#spareLines.push(element);
  }
}

function lineElement() {
  const element = document.createElement('div');
  element.className = 'line';
  return element;
}

function gapElement() {
  const gap = document.createElement('div');
  gap.className = 'gap';
  gap.contentEditable = 'false';
  gap.setAttribute('aria-hidden', 'true');
  return gap;
}

/** @param {Node} node */
const textLength = (node) => node.textContent?.length ?? 0;

/** @param {HTMLElement} element */
const textOf = (element) => (element.firstChild?.nodeName === 'BR' ? '' : element.textContent ?? '');

/**
 * Puts a line's text into its element, if it holds another; says whether it
 * did. An empty line holds a line break, to be a line's height and hold the
 * caret.
 * @param {HTMLElement} element
 * @param {string} text
 */
function setLineText(element, text) {
  if (textOf(element) === text && element.firstChild) return false;
  const only = element.childNodes.length === 1 ? element.firstChild : null;
  if (text === '') element.replaceChildren(document.createElement('br'));
  else if (only instanceof Text) only.data = text;
  else element.textContent = text;
  return true;
}
