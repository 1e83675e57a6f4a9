// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// Typing in the output area: its keys, the browser's input events and input
// methods. The browser moves the caret and paints it; every change of the
// text goes through the area's own edit, so that the whole text, also what is
// not in the page, is what the user typed, and undo takes back what the user
// did, step by step.
import { bindingFor } from './key_commands.js';
import { isCollapsed, ordered } from './positions.js';

/** @typedef {import('./edit_history.js').EditKind} EditKind */
/** @typedef {import('./key_commands.js').CommandTarget} CommandTarget */
/** @typedef {import('./positions.js').Position} Position */
/** @typedef {import('./positions.js').Range} Range */
/** @typedef {import('./positions.js').Selection} Selection */
/** @typedef {import('./text_lines.js').TextSource} TextSource */

/**
 * What typing may do with the output area, beside the shortcuts' commands.
 * @typedef {object} TypingTargetOwn
 * @property {TextSource} text  the text, to read
 * @property {() => Selection} selection  the selection as the browser shows it, in the text's positions
 * @property {(from: Position, to: Position, text: string, options: { kind: EditKind }) => void} replace
 *   replaces the text between two positions, as one step of undo of its kind, the caret after it
 * @property {(node: Node, offset: number) => Position | null} positionOf  the position of a place the browser names
 * @property {(line: number | null) => void} compose  the line an input method writes into, left to the
 *   browser until the composition ends (null)
 * @property {(kind: EditKind) => void} readBack  takes into the text what the browser itself changed in
 *   the lines in the page, each line as one step of `kind`
 * @property {(announce: boolean) => void} revealCaret  before a key moves the caret: the view shows the
 *   caret first, for the browser moves it from there; a page's move is said to a screen reader
 */
/** @typedef {CommandTarget & TypingTargetOwn} TypingTarget */

const modifierKeys = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock', 'OS']);
const caretKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End']);
const pageKeys = new Set(['PageUp', 'PageDown']);
// What an input method writes goes in as the browser puts it; the area reads
// it back when the composition ends.
const compositionInputs = new Set(['insertCompositionText', 'deleteCompositionText', 'insertFromComposition',
  'deleteByComposition']);
// Input events whose range is the browser's to name, not the selection's.
const targetedInputs = new Set(['insertReplacementText', 'insertFromDrop']);

/**
 * The text an input event puts in, by its kind; null for kinds that put in
 * nothing.
 * @param {InputEvent} e
 */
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

/**
 * The kind of edit an input event makes, for the history: characters typed
 * on one line undo together.
 * @param {InputEvent} e
 * @param {string} text
 * @returns {EditKind}
 */
function editKind(e, text) {
  if (e.inputType === 'insertText' && !text.includes('\n')) return 'typing';
  return e.inputType.startsWith('delete') ? 'delete' : 'edit';
}

export class Typing {
  #area;
  // The selection an input method is about to write over, as it was before
  // the engine took it away itself (WebKit does, before the composition).
  /** @type {Selection | null} */
  #composedOver = null;

  /**
   * @param {HTMLElement} element  the area
   * @param {TypingTarget} area  what typing does with it
   */
  constructor(element, area) {
    this.#area = area;
    element.addEventListener('keydown', (e) => this.#onKeyDown(e));
    element.addEventListener('beforeinput', (e) => this.#onBeforeInput(e));
    element.addEventListener('input', (e) => {
      if (!e.isComposing) area.readBack('edit');
    });
    element.addEventListener('compositionstart', () => this.#onCompositionStart());
    element.addEventListener('compositionend', () => {
      area.compose(null);
      area.readBack('composition');
    });
  }

  /** @param {KeyboardEvent} e */
  #onKeyDown(e) {
    if (e.isComposing || e.keyCode === 229 || modifierKeys.has(e.key)) return;
    const area = this.#area;
    const shortcut = bindingFor(e);
    if (shortcut) {
      if (shortcut.run(area, e)) e.preventDefault();
      return;
    }
    const selection = area.selection();
    if ((e.key === 'Delete' || e.key === 'Backspace') && !e.shiftKey && !e.altKey && !e.ctrlKey && !e.metaKey &&
        !isCollapsed(selection)) {
      // Not every engine asks before deleting a selection this long.
      e.preventDefault();
      const { from, to } = ordered(selection);
      area.replace(from, to, '', { kind: 'delete' });
    } else if (caretKeys.has(e.key)) {
      area.revealCaret(pageKeys.has(e.key));
    }
  }

  // A composition over a selection first removes the selection, all of it,
  // as an edit of its own; then the input method writes into the caret's
  // line, which the page leaves to it until the composition ends.
  #onCompositionStart() {
    const area = this.#area;
    const selection = this.#composedOver ?? area.selection();
    this.#composedOver = null;
    if (!isCollapsed(selection)) {
      const { from, to } = ordered(selection);
      area.replace(from, to, '', { kind: 'delete' });
    }
    area.compose(area.selection().focus.line);
  }

  /** @param {InputEvent} e */
  #onBeforeInput(e) {
    if (e.inputType === 'deleteByComposition') {
      this.#composedOver = this.#area.selection();
      if (e.cancelable) e.preventDefault();
      return;
    }
    // Any input the browser will not let be cancelled is read back after it.
    if (!e.cancelable || e.isComposing || compositionInputs.has(e.inputType)) return;
    e.preventDefault();
    const area = this.#area;
    if (e.inputType === 'historyUndo') {
      area.undo();
      return;
    }
    if (e.inputType === 'historyRedo') {
      area.redo();
      return;
    }
    const text = insertedText(e);
    if (text === null && !e.inputType.startsWith('delete')) return;
    const { from, to } = this.#targetRange(e);
    if (text === null && from.line === to.line && from.column === to.column) return;
    area.replace(from, to, text ?? '', { kind: editKind(e, text ?? '') });
  }

  /**
   * Where an input event acts: the range the browser names for a spelling
   * correction or a drop; else the area's selection when it holds text (it
   * may reach far beyond the lines in the page); else the character before
   * or after the caret, or the range the browser names for a word or a line.
   * @param {InputEvent} e
   * @returns {Range}
   */
  #targetRange(e) {
    const area = this.#area;
    const selection = area.selection();
    const target = targetedInputs.has(e.inputType) || (isCollapsed(selection) && e.inputType.startsWith('delete') &&
      e.inputType !== 'deleteContentBackward' && e.inputType !== 'deleteContentForward');
    if (target) {
      const [range] = e.getTargetRanges?.() ?? [];
      const from = range && area.positionOf(range.startContainer, range.startOffset);
      const to = range && area.positionOf(range.endContainer, range.endOffset);
      if (from && to) return ordered({ anchor: from, focus: to });
    }
    const selected = ordered(selection);
    if (!isCollapsed(selection)) return selected;
    if (e.inputType === 'deleteContentBackward') return { from: this.#step(selected.from, -1), to: selected.from };
    if (e.inputType === 'deleteContentForward') return { from: selected.from, to: this.#step(selected.from, 1) };
    return selected;
  }

  /**
   * One character on from a position (a line break counts as one), a
   * character outside the Basic Multilingual Plane (a surrogate pair) as one.
   * @param {Position} position
   * @param {-1 | 1} direction
   * @returns {Position}
   */
  #step({ line, column }, direction) {
    const lines = this.#area.text;
    const text = lines.line(line);
    if (direction < 0) {
      if (column === 0) return line === 0 ? { line, column } : { line: line - 1, column: lines.line(line - 1).length };
      const pair = column >= 2 && isLowSurrogate(text, column - 1) && isHighSurrogate(text, column - 2);
      return { line, column: column - (pair ? 2 : 1) };
    }
    if (column === text.length) return line + 1 < lines.lineCount ? { line: line + 1, column: 0 } : { line, column };
    const pair = isHighSurrogate(text, column) && isLowSurrogate(text, column + 1);
    return { line, column: column + (pair ? 2 : 1) };
  }
}

/**
 * @param {string} text
 * @param {number} i
 */
const isHighSurrogate = (text, i) => /[\uD800-\uDBFF]/.test(text[i] ?? '');
/**
 * @param {string} text
 * @param {number} i
 */
const isLowSurrogate = (text, i) => /[\uDC00-\uDFFF]/.test(text[i] ?? '');
