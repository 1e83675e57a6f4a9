// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// What a screen reader is told of the output area beyond the lines in the
// page: the caret's line and how many lines there are ("строка 12 из 101"),
// kept current as the area's description; after a move by pages or to
// either end, also said aloud in a status region.

/**
 * The caret's line (from 0) and how many lines there are.
 * @typedef {{ line: number, lines: number }} CaretLine
 */

export class CaretDescription {
  #description;
  #announcement;
  #caret;
  #announce = false;
  #queued = false;

  /**
   * Puts the description and the status region after the area.
   * @param {HTMLElement} area
   * @param {() => CaretLine} caret  where the caret is, asked at each frame
   *   the description is brought up to date in
   */
  constructor(area, caret) {
    this.#caret = caret;
    const id = area.id || 'output-area';
    this.#description = document.createElement('div');
    this.#description.id = `${id}-position`;
    this.#description.hidden = true;
    this.#announcement = document.createElement('div');
    this.#announcement.id = `${id}-announcement`;
    this.#announcement.className = 'spoken';
    this.#announcement.setAttribute('role', 'status');
    area.after(this.#description, this.#announcement);
    area.setAttribute('aria-describedby', this.#description.id);
  }

  // The next update also says where the caret is.
  announce() {
    this.#announce = true;
  }

  // Brings the description up to date at the next frame.
  update() {
    if (this.#queued) return;
    this.#queued = true;
    requestAnimationFrame(() => {
      this.#queued = false;
      const { line, lines } = this.#caret();
      const text = `строка ${line + 1} из ${lines}`;
      if (this.#description.textContent !== text) this.#description.textContent = text;
      if (!this.#announce) return;
      this.#announce = false;
      this.#announcement.textContent = text;
    });
  }
}
