// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Puppeteer's names of keys as WebDriver's key values, which WebDriver BiDi
// shares. Puppeteer's own table for BiDi takes "Enter" for the keypad's and
// knows no "Space" or "NumpadEnter"; this one gives each key the code a
// real keyboard gives it.
const named = {
  Backspace: '\uE003',
  Tab: '\uE004',
  Enter: '\uE006',
  NumpadEnter: '\uE007',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
  Escape: '\uE00C',
  Space: ' ',
  PageUp: '\uE00E',
  PageDown: '\uE00F',
  End: '\uE010',
  Home: '\uE011',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Insert: '\uE016',
  Delete: '\uE017',
};

export function webDriverKey(key) {
  if ([...key].length === 1) return key;
  if (key in named) return named[key];
  const letterOrDigit = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(key);
  if (letterOrDigit) return (letterOrDigit[1] ?? letterOrDigit[2]).toLowerCase();
  throw new Error(`No WebDriver value for the key ${key}`);
}
