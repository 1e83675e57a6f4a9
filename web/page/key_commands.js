// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's shortcuts, as desktop editors take them: by the letter
// the key gives when that is a Latin letter, so that Ctrl+Z is the key marked
// Z on QWERTY, QWERTZ and AZERTY alike; by the key's place only where the
// layout gives no Latin letter (Cyrillic, Greek …), so that Ctrl+Я still
// undoes. Ctrl, or Cmd on a Mac; never with Alt, which with Ctrl is AltGr.

// The Latin letter a key stands for in a shortcut, or null.
export function shortcutLetter({ key, code }) {
  if (/^[a-z]$/i.test(key)) return key.toLowerCase();
  const place = /^Key([A-Z])$/.exec(code ?? '');
  // A key that gives a character of another script: the letter of its place.
  if (place && [...key].length === 1 && key.codePointAt(0) > 0x7f) return place[1].toLowerCase();
  return null;
}

// What a key pressed in the output area asks for: 'selectAll', 'undo',
// 'redo', 'copy', 'cut', 'paste', 'start' or 'end' (Ctrl+Home, Ctrl+End), or
// null for anything else.
export function commandFor(e) {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  if (e.key === 'Home') return 'start';
  if (e.key === 'End') return 'end';
  switch (shortcutLetter(e)) {
    case 'a': return e.shiftKey ? null : 'selectAll';
    case 'z': return e.shiftKey ? 'redo' : 'undo';
    case 'y': return e.shiftKey ? null : 'redo';
    case 'c': return e.shiftKey ? null : 'copy';
    case 'x': return e.shiftKey ? null : 'cut';
    case 'v': return e.shiftKey ? null : 'paste';
    default: return null;
  }
}
