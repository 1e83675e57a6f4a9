// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The output area's shortcuts by the letter on the key, on the layouts people
// use, without a browser: each key as the browser reports it (its character
// and its place) with Ctrl, or Cmd on a Mac, and what its shortcut does to
// an area that writes down what it is asked.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { bindingFor } from '../page/key_commands.js';

// What a key does: the command the area is asked for ('start' and 'end' for
// the caret to either end, with ' extending' when it selects), 'left to the
// browser' for a key the browser's own copy, cut or paste follows, or null.
function commandFor(e) {
  const binding = bindingFor(e);
  if (!binding) return null;
  const asked = [];
  const area = {
    selectAll: () => asked.push('selectAll'),
    undo: () => asked.push('undo'),
    redo: () => asked.push('redo'),
    goTo: (where, extend) => asked.push(extend ? `${where} extending` : where),
  };
  const done = binding.run(area, e);
  assert.equal(asked.length, done ? 1 : 0, `${JSON.stringify(e)}: ${asked}`);
  return done ? asked[0] : 'left to the browser';
}

// [layout, the key's character, its place, what it must do]
const keys = [
  ['QWERTY', 'z', 'KeyZ', 'undo'],
  ['QWERTY', 'y', 'KeyY', 'redo'],
  ['QWERTY', 'a', 'KeyA', 'selectAll'],
  ['QWERTY', 'c', 'KeyC', 'left to the browser'],
  ['QWERTY', 'x', 'KeyX', 'left to the browser'],
  ['QWERTY', 'v', 'KeyV', 'left to the browser'],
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
  ['ЙЦУКЕН', 'с', 'KeyC', 'left to the browser'],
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
      [{ key: 'End', code: 'End', shiftKey: true }, 'end extending'],
      [{ key: 'C', code: 'KeyC', shiftKey: true }, null],
    ];
    for (const [e, command] of cases) assert.equal(commandFor({ ...e, ctrlKey: true }), command, JSON.stringify(e));
  });
});
