// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The lines the output area holds in the page: one element a line for the
// lines the map shows, and an empty element of its height for each gap. A
// line's element stays as the view moves and across edits, which only patch
// the text of the lines they change; elements of lines that leave are used
// again for lines that come. So the browser's caret and selection, an input
// method and a screen reader keep the nodes they hold.

export class LineView {
  #area;
  #lines;
  #map;
  // The element of each line in the page, and what each element stands for.
  #elements = new Map();
  #items = new Map();
  #spareLines = [];
  #gaps = [];

  constructor(area, lines, map) {
    this.#area = area;
    this.#lines = lines;
    this.#map = map;
  }

  elementOf(line) {
    return this.#elements.get(line);
  }

  // The shown lines' elements, top to bottom.
  *shownLines() {
    for (const item of this.#map.items) if (item.gap === undefined) yield { line: item.line, element: this.#elements.get(item.line) };
  }

  // An edit replaced lines first … end − 1 (numbered as before it) and moved
  // the lines after them by `moved`: their elements go with them. The first
  // line keeps its element, to be patched.
  moveLines(first, end, moved) {
    const elements = new Map();
    for (const [line, element] of this.#elements) {
      if (line > first && line < end) this.#spare(element);
      else elements.set(line >= end ? line + moved : line, element);
    }
    this.#elements = elements;
  }

  clear() {
    for (const element of this.#elements.values()) this.#spare(element);
    this.#elements.clear();
  }

  // Makes the page hold the map's lines and gaps, in order, the text of
  // `composing` (a line an input method writes into) as the browser has it.
  // Returns the lines just put in or changed whose height in the page is not
  // the map's: [{ line, height }].
  update(composing = null) {
    const items = this.#map.items;
    const shown = new Set();
    for (const item of items) if (item.gap === undefined) shown.add(item.line);
    for (const [line, element] of this.#elements) {
      if (shown.has(line)) continue;
      this.#spare(element);
      this.#elements.delete(line);
    }
    // Gaps have no selection in them: they are taken out and put back where
    // they go, so that no line's element is ever moved.
    for (const gap of this.#gaps) gap.remove();
    const area = this.#area;
    const changed = [];
    let cursor = area.firstChild;
    let gaps = 0;
    this.#items.clear();
    for (const item of items) {
      let element;
      if (item.gap === undefined) {
        element = this.#elements.get(item.line);
        const placed = !element;
        if (placed) {
          element = this.#spareLines.pop() ?? lineElement();
          this.#elements.set(item.line, element);
        }
        const patched = item.line !== composing && setLineText(element, this.#lines.line(item.line));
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
    // Whatever else the browser left in the area.
    while (cursor) {
      const stray = cursor;
      cursor = cursor.nextSibling;
      stray.remove();
    }
    return changed.map(({ line }) => ({ line, height: this.#elements.get(line).offsetHeight }))
      .filter(({ line, height }, i) => height !== changed[i].height);
  }

  // The text the page shows on a line, as the browser may have changed it.
  shownText(line) {
    const element = this.#elements.get(line);
    return element ? textOf(element) : null;
  }

  // The browser's place for a position in the text, if its line is in the page.
  domPoint({ line, column }) {
    const element = this.#elements.get(line);
    if (!element) return null;
    for (const node of element.childNodes) {
      if (node.nodeType !== Node.TEXT_NODE) continue;
      if (column <= node.length) return { node, offset: column };
      column -= node.length;
    }
    return { node: element, offset: element.lastChild?.nodeName === 'BR' ? 0 : element.childNodes.length };
  }

  // The position in the text of a place the browser names, or null.
  textPosition(node, offset) {
    const area = this.#area;
    if (node === area) {
      const child = area.childNodes[offset];
      if (child) return this.#positionBefore(child);
      const last = this.#map.items.at(-1);
      if (!last) return null;
      const line = last.gap === undefined ? last.line : last.gap[1] - 1;
      return { line, column: this.#lines.line(line).length };
    }
    let child = node;
    while (child && child.parentNode !== area) child = child.parentNode;
    const item = child && this.#items.get(child);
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
    const item = this.#items.get(child);
    if (!item) return null;
    return { line: item.gap === undefined ? item.line : item.gap[0], column: 0 };
  }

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

const textOf = (element) => (element.firstChild?.nodeName === 'BR' ? '' : element.textContent);

// Puts a line's text into its element, if it holds another; says whether it
// did. An empty line holds a line break, to be a line's height and hold the
// caret.
function setLineText(element, text) {
  if (textOf(element) === text && element.firstChild) return false;
  const only = element.childNodes.length === 1 ? element.firstChild : null;
  if (text === '') element.replaceChildren(document.createElement('br'));
  else if (only?.nodeType === Node.TEXT_NODE) only.data = text;
  else element.textContent = text;
  return true;
}
