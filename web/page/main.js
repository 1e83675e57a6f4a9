// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The page: the window built from the desktop window's layout, and the
// service worker that keeps the site for use without a network.
import layout from './layout.js';
import { setUpErrorBox } from './error_box.js';
import { createMainWindow } from './main_window.js';
import { addRegion } from './regions.js';

setUpErrorBox();
// The page holds the window's place (index.html).
const form = /** @type {HTMLElement} */ (document.getElementById('form'));
createMainWindow(layout, form);
// F6 comes back to the window at its first stop, or where the focus left it.
addRegion(form, () => /** @type {HTMLElement | null} */ (form.querySelector('input, button'))?.focus());

if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('service_worker.js').catch((error) => {
    console.warn('The page will not work offline:', error);
  });
}
