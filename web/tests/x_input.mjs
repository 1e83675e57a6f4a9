// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A real keyboard and mouse for a browser on an X display of its own
// (launchBrowser({ onDisplay: true }); WebKit's always is): xdotool on that
// display, and its keyboard layout set with setxkbmap. The browser gets what
// it gets from a person at that keyboard: each key's character and place as
// the layout gives them, the wheel's notches, which it animates as it
// animates a real wheel's.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

// Where the pointer goes to find the page on the screen: inside the page in
// every engine's window, below its toolbars.
const probe = [400, 400];

export class XInput {
  #page;
  #display;
  #origin = null;

  constructor(page, display) {
    if (!display) throw new Error('The browser has no X display: launch it with onDisplay');
    this.#page = page;
    this.#display = display;
  }

  #x(command, ...args) {
    return run(command, args, { env: { ...process.env, DISPLAY: this.#display } });
  }

  // Where the page's top left corner is on the screen: the pointer moves
  // into the page, which says where it saw it.
  async #pageOrigin() {
    if (this.#origin) return this.#origin;
    await this.#page.evaluate(() => {
      window.pointerSeenAt = null;
      window.addEventListener('mousemove', (e) => { window.pointerSeenAt = [e.clientX, e.clientY]; }, { once: true });
    });
    await this.#x('xdotool', 'mousemove', '5', '5', 'mousemove', String(probe[0]), String(probe[1]));
    await this.#page.waitForFunction(() => window.pointerSeenAt !== null);
    const [x, y] = await this.#page.evaluate(() => window.pointerSeenAt);
    this.#origin = [probe[0] - x, probe[1] - y];
    return this.#origin;
  }

  // Moves the pointer to a point of the page, in its client coordinates.
  async pointTo(x, y) {
    const [left, top] = await this.#pageOrigin();
    await this.#x('xdotool', 'mousemove', String(Math.round(left + x)), String(Math.round(top + y)));
  }

  // The middle of an element, where the pointer then is.
  async pointAt(selector) {
    const [x, y] = await this.#page.$eval(selector, (element) => {
      const box = element.getBoundingClientRect();
      return [box.left + box.width / 2, box.top + box.height / 2];
    });
    await this.pointTo(x, y);
  }

  // Turns the wheel under the pointer `notches` notches, down (positive) or
  // up (negative), `delay` milliseconds apart.
  async wheel(notches, delay = 10) {
    await this.#x('xdotool', 'click', '--repeat', String(Math.abs(notches)), '--delay', String(delay),
      notches > 0 ? '5' : '4');
  }

  // The keyboard layout, as setxkbmap names it: 'us', 'de', 'fr'; or a list,
  // 'ru,us', whose first is the one in use.
  async layout(name) {
    await this.#x('setxkbmap', name);
  }

  // Presses each of the keys, named as xdotool names them ('ctrl+z',
  // 'ctrl+Cyrillic_ya'): the layout's key that gives that character.
  async keys(...keys) {
    await this.#x('xdotool', 'key', ...keys);
  }
}
