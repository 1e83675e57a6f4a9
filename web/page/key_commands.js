// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The output area's shortcuts, as desktop editors take them: by the letter
// the key gives when that is a Latin letter, so that Ctrl+Z is the key marked
// Z on QWERTY, QWERTZ and AZERTY alike; by the key's place only where the
// layout gives no Latin letter (Cyrillic, Greek …), so that Ctrl+Я still
// undoes. Ctrl, or Cmd on a Mac; never with Alt, which with Ctrl is AltGr.

/**
 * What the shortcuts do to the output area.
 * @typedef {object} CommandTarget
 * @property {() => void} selectAll
 * @property {() => void} undo
 * @property {() => void} redo
 * @property {(where: 'start' | 'end', extend: boolean) => void} goTo  the caret to the start or the end, selecting from where the selection began when `extend`
 */

/**
 * A key as the browser reports it (a KeyboardEvent is one).
 * @typedef {object} KeyPress
 * @property {string} key
 * @property {string} [code]
 * @property {boolean} [ctrlKey]
 * @property {boolean} [metaKey]
 * @property {boolean} [altKey]
 * @property {boolean} [shiftKey]
 */

/**
 * @typedef {'a' | 'b' | 'c' | 'd' | 'e' | 'f' | 'g' | 'h' | 'i' | 'j' | 'k' | 'l' | 'm' | 'n' | 'o' | 'p' | 'q' |
 *   'r' | 's' | 't' | 'u' | 'v' | 'w' | 'x' | 'y' | 'z'} Letter
 */

/**
 * A shortcut: Ctrl (or Cmd) with `key`, a Latin letter (see shortcutLetter)
 * or Home or End; with Shift when `shift` is true, without it when false,
 * either way when it is not given. `run` does what the shortcut stands for
 * and says whether it did: false leaves the key to the browser.
 * @typedef {object} KeyBinding
 * @property {Letter | 'Home' | 'End'} key
 * @property {boolean} [shift]
 * @property {(target: CommandTarget, e: KeyPress) => boolean} run
 */

/** @type {KeyBinding['run']} */
const undo = (target) => {
  target.undo();
  return true;
};

/** @type {KeyBinding['run']} */
const redo = (target) => {
  target.redo();
  return true;
};

// The browser's own copy, cut or paste follows (clipboard.js).
/** @type {KeyBinding['run']} */
const browsers = () => false;

/** @type {readonly KeyBinding[]} */
export const outputAreaKeys = Object.freeze([
  {
    key: 'a',
    shift: false,
    run: (target) => {
      target.selectAll();
      return true;
    },
  },
  { key: 'z', shift: false, run: undo },
  { key: 'z', shift: true, run: redo },
  { key: 'y', shift: false, run: redo },
  { key: 'c', shift: false, run: browsers },
  { key: 'x', shift: false, run: browsers },
  { key: 'v', shift: false, run: browsers },
  {
    key: 'Home',
    run: (target, e) => {
      target.goTo('start', Boolean(e.shiftKey));
      return true;
    },
  },
  {
    key: 'End',
    run: (target, e) => {
      target.goTo('end', Boolean(e.shiftKey));
      return true;
    },
  },
]);

/**
 * The Latin letter a key stands for in a shortcut, or null.
 * @param {KeyPress} e
 * @returns {Letter | null}
 */
export function shortcutLetter({ key, code }) {
  if (/^[a-z]$/i.test(key)) return /** @type {Letter} */ (key.toLowerCase());
  const place = /^Key([A-Z])$/.exec(code ?? '');
  // A key that gives a character of another script: the letter of its place.
  if (place && [...key].length === 1 && /** @type {number} */ (key.codePointAt(0)) > 0x7f) {
    return /** @type {Letter} */ (place[1].toLowerCase());
  }
  return null;
}

/**
 * The shortcut a key pressed in the output area stands for, or null.
 * @param {KeyPress} e
 * @param {readonly KeyBinding[]} [bindings]
 * @returns {KeyBinding | null}
 */
export function bindingFor(e, bindings = outputAreaKeys) {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const key = e.key === 'Home' || e.key === 'End' ? e.key : shortcutLetter(e);
  if (key === null) return null;
  const shift = Boolean(e.shiftKey);
  return bindings.find((binding) => binding.key === key && (binding.shift ?? shift) === shift) ?? null;
}
