// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The decimal mark for input and rows: the decimal separator of the browser's
// first preferred language when that is one ASCII character, "." otherwise.
//   "ru-RU" -> ","   "en-US" -> "."   "de" -> ","   "ar-EG" -> "." (its mark is not ASCII)
/** @param {string} language */
export function decimalMarkFor(language) {
  // Asking the browser takes a while the first time; every run asks.
  let mark = marks.get(language);
  if (mark === undefined) {
    mark = markOf(language);
    marks.set(language, mark);
  }
  return mark;
}

/** @type {Map<string, string>} */
const marks = new Map();

/** @param {string} language */
function markOf(language) {
  try {
    const parts = new Intl.NumberFormat(language).formatToParts(1.5);
    const mark = parts.find((part) => part.type === 'decimal')?.value ?? '';
    if (mark.length === 1 && mark.charCodeAt(0) < 0x80) return mark;
  } catch {
    // A language tag the browser does not know.
  }
  return '.';
}

export function preferredLanguage() {
  return navigator.languages?.[0] ?? navigator.language;
}
