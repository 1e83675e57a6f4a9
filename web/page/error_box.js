// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The error box: a modal window over the page with the application title as
// its caption, the error icon, the message and one "OK". The page behind it
// takes no input; afterwards the focus is back where it was.

import { keepFocusOn } from './modal_box.js';

const box = () => document.getElementById('error-box');

export function showErrorBox(text) {
  const dialog = box();
  const previous = document.activeElement;
  dialog.querySelector('.text').textContent = text;
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => {
      previous?.focus({ preventScroll: true });
      resolve();
    }, { once: true });
    dialog.showModal();
    dialog.querySelector('button').focus();
  });
}

export function setUpErrorBox() {
  const dialog = box();
  const ok = dialog.querySelector('button');
  ok.addEventListener('click', () => dialog.close());
  keepFocusOn(dialog, ok);
}
