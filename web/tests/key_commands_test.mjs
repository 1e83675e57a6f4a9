// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's shortcuts by the letter on the key, on the layouts people
// use, without a browser: each key as the browser reports it (its character
// and its place) with Ctrl, or Cmd on a Mac.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { commandFor } from '../page/key_commands.js';

// [layout, the key's character, its place, what it must do]
const keys = [
  ['QWERTY', 'z', 'KeyZ', 'undo'],
  ['QWERTY', 'y', 'KeyY', 'redo'],
  ['QWERTY', 'a', 'KeyA', 'selectAll'],
  ['QWERTY', 'c', 'KeyC', 'copy'],
  ['QWERTY', 'x', 'KeyX', 'cut'],
  ['QWERTY', 'v', 'KeyV', 'paste'],
  // Z and Y change places.
  ['QWERTZ', 'z', 'KeyY', 'undo'],
  ['QWERTZ', 'y', 'KeyZ', 'redo'],
  // Z where QWERTY has W, A where it has Q, Q where it has A.
  ['AZERTY', 'z', 'KeyW', 'undo'],
  ['AZERTY', 'a', 'KeyQ', 'selectAll'],
  ['AZERTY', 'q', 'KeyA', null],
  ['AZERTY', 'w', 'KeyZ', null],
  // No Latin letters: the key's place.
  ['ЙЦУКЕН', 'я', 'KeyZ', 'undo'],
  ['ЙЦУКЕН', 'н', 'KeyY', 'redo'],
  ['ЙЦУКЕН', 'ф', 'KeyA', 'selectAll'],
  ['ЙЦУКЕН', 'с', 'KeyC', 'copy'],
  ['Greek', 'ζ', 'KeyZ', 'undo'],
  // A layout whose key there gives punctuation is not undone by its place.
  ['Dvorak', ';', 'KeyZ', null],
  ['Dvorak', 'z', 'Slash', 'undo'],
];

describe('the output area\'s shortcuts', () => {
  for (const [layout, key, code, command] of keys) {
    it(`${layout}: Ctrl+${key} (${code}) ${command ?? 'does nothing of the area\'s'}`, () => {
      assert.equal(commandFor({ key, code, ctrlKey: true }), command);
      // A Mac's Cmd does the same.
      assert.equal(commandFor({ key, code, metaKey: true }), command);
      // AltGr (Ctrl with Alt) types a character instead.
      assert.equal(commandFor({ key, code, ctrlKey: true, altKey: true }), null);
      assert.equal(commandFor({ key, code }), null);
    });
  }

  it('takes Shift+Ctrl+Z for redo, Ctrl+Home and Ctrl+End for the ends, on any layout', () => {
    const cases = [
      [{ key: 'Z', code: 'KeyZ', shiftKey: true }, 'redo'],
      [{ key: 'Z', code: 'KeyY', shiftKey: true }, 'redo'],
      [{ key: 'Я', code: 'KeyZ', shiftKey: true }, 'redo'],
      [{ key: 'A', code: 'KeyA', shiftKey: true }, null],
      [{ key: 'Home', code: 'Home' }, 'start'],
      [{ key: 'End', code: 'End', shiftKey: true }, 'end'],
    ];
    for (const [e, command] of cases) assert.equal(commandFor({ ...e, ctrlKey: true }), command, JSON.stringify(e));
  });
});
