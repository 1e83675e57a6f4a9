// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area: an editable plain-text field that wraps, fed with whole
// lines. Its text is exactly the text of its nodes, so what a copy gives is
// what was put in, one row a line.
//
// A table of a million rows must neither take long to show nor freeze the
// page. The rows go in as chunks of a few hundred lines inside one block per
// batch, and only the chunks in view are laid out (content-visibility). A
// selection of all of it, which the browser would lay out row by row, is
// held by the area itself: Ctrl+A marks the whole text as selected, and copy,
// cut, typing, pasting and deleting act on the whole text as they would on
// such a selection.

const rowsPerChunk = 256;

function isSelectAll(e) {
  return (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.code === 'KeyA';
}

// Keys that act on the selection without changing the text: they leave it
// to the clipboard events.
function isClipboardKey(e) {
  const modified = e.ctrlKey || e.metaKey;
  return (modified && ['KeyC', 'KeyX', 'KeyV', 'Insert'].includes(e.code)) ||
         (e.shiftKey && ['Insert', 'Delete'].includes(e.code));
}

const towardsStart = new Set(['ArrowLeft', 'ArrowUp', 'Home', 'PageUp']);
const modifierKeys = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock']);

export class OutputArea {
  #element;
  #end;
  #lineHeight;
  #wholeSelected = false;

  constructor(element, lineHeight) {
    this.#element = element;
    this.#lineHeight = lineHeight;
    // Holds the empty line after the last row, where the caret may stand.
    this.#end = document.createElement('br');
    element.replaceChildren(this.#end);
    element.addEventListener('keydown', (e) => this.#onKeyDown(e));
    element.addEventListener('mousedown', () => this.#setWholeSelected(false));
    element.addEventListener('beforeinput', (e) => this.#onBeforeInput(e));
    element.addEventListener('copy', (e) => this.#onCopy(e, false));
    element.addEventListener('cut', (e) => this.#onCopy(e, true));
  }

  // The whole text, every line ending in "\n".
  text() {
    return this.#element.textContent;
  }

  clear() {
    this.#setWholeSelected(false);
    this.#element.replaceChildren(this.#end);
  }

  // Adds text made of whole lines, each ending in "\n", after the last line,
  // and shows the end.
  appendLines(text) {
    const batch = document.createElement('div');
    batch.className = 'batch';
    let rows = 0;
    for (let start = 0; start < text.length;) {
      let end = start;
      let count = 0;
      while (count < rowsPerChunk && end < text.length) {
        const lineEnd = text.indexOf('\n', end);
        end = lineEnd < 0 ? text.length : lineEnd + 1;
        ++count;
      }
      const chunk = document.createElement('div');
      chunk.textContent = text.slice(start, end);
      chunk.style.containIntrinsicBlockSize = `auto ${count * this.#lineHeight}px`;
      batch.append(chunk);
      rows += count;
      start = end;
    }
    batch.style.containIntrinsicBlockSize = `auto ${rows * this.#lineHeight}px`;
    this.#element.insertBefore(batch, this.#end);
    this.#element.scrollTop = this.#element.scrollHeight;
  }

  #setWholeSelected(selected) {
    this.#wholeSelected = selected;
    this.#element.classList.toggle('whole-selected', selected);
  }

  // Replaces the whole text, as typing over a selection of all of it does,
  // with the caret after the new text.
  #replaceWhole(text) {
    this.clear();
    if (text === '') return;
    const node = document.createTextNode(text);
    this.#element.insertBefore(node, this.#end);
    getSelection().collapse(node, text.length);
  }

  #onKeyDown(e) {
    if (isSelectAll(e)) {
      e.preventDefault();
      this.#setWholeSelected(true);
      return;
    }
    if (!this.#wholeSelected || modifierKeys.has(e.key) || isClipboardKey(e)) return;
    if (e.key.startsWith('Arrow') || ['Home', 'End', 'PageUp', 'PageDown'].includes(e.key)) {
      // The caret goes to the side of the selection the key points to.
      e.preventDefault();
      this.#setWholeSelected(false);
      const end = this.#element.childNodes.length - 1;  // before the empty last line
      getSelection().collapse(this.#element, towardsStart.has(e.key) ? 0 : end);
    }
    // Any other key that changes the text arrives as beforeinput.
  }

  #onBeforeInput(e) {
    if (!this.#wholeSelected) return;
    const replacements = {
      insertText: () => e.data ?? '',
      insertReplacementText: () => e.data ?? e.dataTransfer?.getData('text/plain') ?? '',
      insertFromPaste: () => e.dataTransfer?.getData('text/plain') ?? '',
      insertFromDrop: () => e.dataTransfer?.getData('text/plain') ?? '',
      insertLineBreak: () => '\n',
      insertParagraph: () => '\n',
    };
    if (e.inputType in replacements) {
      e.preventDefault();
      this.#replaceWhole(replacements[e.inputType]().replace(/\r\n?/g, '\n'));
    } else if (e.inputType.startsWith('delete')) {
      e.preventDefault();
      this.#replaceWhole('');
    } else {
      this.#setWholeSelected(false);
    }
  }

  #onCopy(e, cut) {
    let text;
    if (this.#wholeSelected) {
      text = this.text();
    } else {
      const selection = getSelection();
      if (selection.rangeCount === 0 || selection.isCollapsed) return;
      // The nodes' own text: the browser's rendering of the selection would
      // drop the line break at the end of the last row.
      text = selection.getRangeAt(0).toString();
    }
    e.preventDefault();
    e.clipboardData.setData('text/plain', text);
    if (!cut) return;
    if (this.#wholeSelected) this.#replaceWhole('');
    else document.execCommand('delete');
  }
}
