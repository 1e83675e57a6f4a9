// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// F6 and Shift+F6 move the keyboard focus from one region of the page to the
// next: the window, whose Tab order wraps inside it as the desktop window's
// does, and whatever the page shows around it. A region given the focus back
// returns it where it was when the focus left.

/**
 * @typedef {object} Region
 * @property {HTMLElement} element  holds the region's controls
 * @property {() => void} enter     gives the focus to the region's first stop
 * @property {HTMLElement | null} last  where the focus was in it
 */

/** @type {Region[]} */
const regions = [];

/** @param {KeyboardEvent} e */
const isF6 = (e) => (e.key === 'F6' || e.code === 'F6') && !e.ctrlKey && !e.altKey && !e.metaKey;

/** @param {EventTarget | null} target */
const regionOf = (target) => regions.findIndex((r) => target instanceof Node && r.element.contains(target));

/** @param {Region} region */
function enter(region) {
  const last = region.last;
  if (last !== null && last.isConnected && region.element.contains(last) && !isDisabled(last)) {
    last.focus();
    if (last instanceof HTMLInputElement) last.select();
  } else {
    region.enter();
  }
}

/** @param {HTMLElement} element */
const isDisabled = (element) => element.matches(':disabled') || element.closest('[hidden], [inert]') !== null;

/**
 * The regions in the order F6 visits them: the first one added comes first.
 * @param {HTMLElement} element
 * @param {() => void} enterFirst  gives the focus to the region's first stop
 */
export function addRegion(element, enterFirst) {
  if (regions.length === 0) listen();
  regions.push({ element, enter: enterFirst, last: null });
}

function listen() {
  document.addEventListener('focusin', (e) => {
    const index = regionOf(e.target);
    if (index >= 0) regions[index].last = /** @type {HTMLElement} */ (e.target);
  });
  document.addEventListener('keydown', (e) => {
    if (!isF6(e) || regions.length === 0 || document.querySelector('dialog[open]') !== null) return;
    e.preventDefault();
    const from = regionOf(document.activeElement);
    const visible = regions.filter((r) => !isDisabled(r.element));
    if (visible.length === 0) return;
    const at = from < 0 ? -1 : visible.indexOf(regions[from]);
    const step = e.shiftKey ? visible.length - 1 : 1;
    const next = at < 0 ? (e.shiftKey ? visible.length - 1 : 0) : (at + step) % visible.length;
    enter(visible[next]);
  });
}
