// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// Builds the window's controls from the desktop window's layout (layout.js):
// each control at its place and size, with its font, text and accessible name,
// its designed event bound to the window's handler of that name, and the
// designed tab order, which wraps around as in the window. The label that
// titles the window is the page's heading.

/** @typedef {import('./layout.js').Control} Control */
/** @typedef {import('./layout.js').ControlKind} ControlKind */
/** @typedef {import('./layout.js').Layout} Layout */
/** @typedef {import('./layout.js').Picture} Picture */

/**
 * A window's handler of a designed event: the control it came from, and for
 * OnKeyPress the character typed.
 * @callback Handler
 * @param {HTMLElement} sender
 * @param {string} [key]
 * @returns {void}
 */

/** @type {Set<ControlKind>} */
const tabStopKinds = new Set(['edit', 'button', 'bitbtn', 'memo']);

/**
 * @param {HTMLElement} element
 * @param {Control} control
 */
function place(element, control) {
  element.style.left = `${control.left}px`;
  element.style.top = `${control.top}px`;
  element.style.width = `${control.width}px`;
  element.style.height = `${control.height}px`;
  element.style.fontSize = `${control.font.pixelSize}px`;
  element.style.fontWeight = control.font.bold ? 'bold' : 'normal';
  // A label is as high as its lines; elsewhere lines are the font's spacing.
  const lineHeight = control.kind === 'label' ? control.height / control.text.split('\n').length : control.font.lineSpacing;
  element.style.lineHeight = `${lineHeight}px`;
}

/** @param {Picture} picture */
function pictureElement(picture) {
  const image = document.createElement('img');
  image.src = picture.file;
  image.width = picture.width;
  image.height = picture.height;
  image.alt = '';
  image.draggable = false;
  return image;
}

/**
 * @param {Control} control
 * @param {Record<string, Picture>} pictures
 * @param {string} heading  the name of the label that is the page's heading
 * @returns {HTMLElement}
 */
function createControl(control, pictures, heading) {
  switch (control.kind) {
    case 'label': {
      const label = document.createElement(control.name === heading ? 'h1' : 'div');
      label.textContent = control.text;
      return label;
    }
    case 'edit': {
      const edit = document.createElement('input');
      edit.type = 'text';
      edit.value = control.text;
      edit.autocomplete = 'off';
      edit.spellcheck = false;
      edit.setAttribute('autocapitalize', 'off');
      edit.setAttribute('autocorrect', 'off');
      return edit;
    }
    case 'button':
    case 'bitbtn': {
      const button = document.createElement('button');
      button.type = 'button';
      if (control.picture) button.append(pictureElement(pictures[control.picture]));
      const caption = document.createElement('span');
      caption.textContent = control.text;
      button.append(caption);
      return button;
    }
    case 'memo': {
      const memo = document.createElement('div');
      memo.setAttribute('role', 'textbox');
      memo.setAttribute('aria-multiline', 'true');
      memo.spellcheck = false;
      // An editable area is a tab stop already; saying so lets tools that
      // know focus only by tabindex (axe-core) see that its rows can be
      // scrolled from the keyboard.
      memo.tabIndex = 0;
      try {
        memo.contentEditable = 'plaintext-only';
      } catch {
        memo.contentEditable = 'true';  // a browser without plain-text editing
      }
      return memo;
    }
    case 'panel':
      return document.createElement('div');
    case 'image':
      return pictureElement(pictures[/** @type {string} */ (control.picture)]);
    default:
      throw new Error(`The layout names an unknown kind of control: ${control.kind}`);
  }
}

/** @type {Record<ControlKind, string>} */
const kindClass = { label: 'label', edit: 'edit', button: 'push', bitbtn: 'push', memo: 'memo', panel: 'panel', image: 'image' };

/**
 * What a designed event means on the page. OnKeyPress hands over the typed
 * character as the window does: Enter is a carriage return.
 * @param {HTMLElement} element
 * @param {string} event
 * @param {Handler} handler
 */
function bindEvent(element, event, handler) {
  switch (event) {
    case 'OnClick':
      element.addEventListener('click', () => handler(element));
      break;
    case 'OnKeyPress':
      element.addEventListener('keydown', (e) => {
        if (e.isComposing) return;
        const key = e.key === 'Enter' ? '\r' : e.key;
        if (key.length === 1 && key.charCodeAt(0) < 0x80) handler(element, key);
      });
      break;
    default:
      throw new Error(`The layout names an event the page does not know: ${event}`);
  }
}

/**
 * The focused button is clicked by Enter as by Space, once per press;
 * Escape clicks nothing.
 * @param {HTMLButtonElement} button
 */
function clickOnEnter(button) {
  button.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.ctrlKey || e.altKey || e.metaKey || e.shiftKey) return;
    e.preventDefault();
    if (!e.repeat) button.click();
  });
}

/**
 * WebKitGTK names Shift+Tab's key "Unidentified"; its code is Tab.
 * @param {KeyboardEvent} e
 */
export const isTab = (e) => e.key === 'Tab' || e.code === 'Tab';

/**
 * Tab past the last stop comes back to the first, Shift+Tab the other way;
 * a field reached by Tab has its whole text selected.
 * @param {HTMLElement[]} stops
 */
function wrapTabOrder(stops) {
  const first = stops[0];
  const last = stops[stops.length - 1];
  /** @param {HTMLElement} target */
  const focusField = (target) => {
    target.focus();
    if (target instanceof HTMLInputElement) target.select();
  };
  last.addEventListener('keydown', (e) => {
    if (isTab(e) && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      focusField(first);
    }
  });
  first.addEventListener('keydown', (e) => {
    if (isTab(e) && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      focusField(last);
    }
  });
}

/**
 * Creates the controls inside `host` and returns them by their names;
 * `heading` names the label that becomes the page's heading.
 * @param {Layout} layout
 * @param {HTMLElement} host
 * @param {Record<string, Handler>} handlers
 * @param {string} heading
 * @returns {Record<string, HTMLElement>}
 */
export function buildForm(layout, host, handlers, heading) {
  host.style.width = `${layout.clientWidth}px`;
  host.style.height = `${layout.clientHeight}px`;
  host.style.fontSize = `${layout.font.pixelSize}px`;
  host.style.lineHeight = `${layout.font.lineSpacing}px`;

  // Tab stops go into the page in their tab order, which is then the
  // browser's own; positions do not depend on the order.
  /** @param {Control} c */
  const isTabStop = (c) => tabStopKinds.has(c.kind) && c.tabOrder >= 0;
  const ordered = [
    ...layout.controls.filter((c) => !isTabStop(c)),
    ...layout.controls.filter(isTabStop).sort((a, b) => a.tabOrder - b.tabOrder),
  ];
  /** @type {Record<string, HTMLElement>} */
  const controls = {};
  for (const control of ordered) {
    const element = createControl(control, layout.pictures, heading);
    element.classList.add(kindClass[control.kind]);
    element.id = control.name;
    place(element, control);
    if (control.accessibleName) element.setAttribute('aria-label', control.accessibleName);
    if (element instanceof HTMLImageElement && control.accessibleName) element.alt = control.accessibleName;
    controls[control.name] = element;
  }
  for (const control of ordered) {
    const element = controls[control.name];
    (control.parent ? controls[control.parent] : host).append(element);
    for (const [event, name] of Object.entries(control.event ?? {})) {
      const handler = handlers[name];
      if (!handler) throw new Error(`The layout names a handler the page does not have: ${name}`);
      bindEvent(element, event, handler);
    }
    if (element instanceof HTMLButtonElement) clickOnEnter(element);
  }
  wrapTabOrder(layout.controls.filter(isTabStop).sort((a, b) => a.tabOrder - b.tabOrder).map((c) => controls[c.name]));
  return controls;
}
