// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What measure.mjs measures of the output area as people edit it, with the
// largest table in it: each whole-table edit (copy, delete, paste, undo, cut)
// from the key to the page done with it, the page's own handler of it, and
// the longest the page's thread was held meanwhile; and the wheel: the lines
// that 15 quick notches move the area, beside a plain scrollable element of
// the same font and line height on the same page.
import { engine } from './browser.mjs';
import { milliseconds, range, seconds, stopWatching, watchThread } from './figures.mjs';
import { press, startOver, typeAndRun, waitForRun } from './page_driver.mjs';

export async function fillToTheBound(page, rows) {
  await startOver(page);
  const before = await typeAndRun(page, '1', String(rows));
  await waitForRun(page, before, 900000);
}

// Notes, in the page, when each event of the kinds given begins and ends:
// its first listener and its last.
const noteEvents = (page) => page.evaluate(() => {
  window.eventSpans = [];
  for (const type of ['keydown', 'copy', 'cut', 'paste']) {
    window.addEventListener(type, (e) => window.eventSpans.push({ type, key: e.key, start: performance.now() }),
      { capture: true });
    window.addEventListener(type, () => { window.eventSpans.at(-1).end = performance.now(); });
  }
});

// Waits until the page takes input again (a long edit makes it busy) and
// has drawn a frame after it. Returns the handler of the event that made
// the edit, and the page's own part of it: all of the handler where the
// page calls on the engine for nothing, else what the clipboard module
// measured of its own work.
async function editDone(page, type) {
  await page.waitForFunction(() => !document.getElementById('form').classList.contains('busy'), { timeout: 900000 });
  return page.evaluate((wanted) => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => {
    const span = window.eventSpans.filter((e) => e.type === wanted.type && (!wanted.key || e.key === wanted.key)).at(-1);
    const handler = span ? span.end - span.start : null;
    const measured = performance.getEntriesByName('clipboard').at(-1)?.detail;
    performance.clearMeasures('clipboard');
    resolve({ handler, own: wanted.type === 'keydown' ? handler : measured?.own ?? null });
  }))), type);
}

// Each whole-table edit, in an order that leaves the table as it was:
// [what, the keys, the event that makes it].
const edits = [
  ['Ctrl+A, Ctrl+C', ['KeyA', 'KeyC'], { type: 'copy' }],
  ['Ctrl+A, Delete', ['KeyA', 'Delete'], { type: 'keydown', key: 'Delete' }],
  ['Ctrl+V (the copy)', ['KeyV'], { type: 'paste' }],
  ['Ctrl+Z (the paste)', ['KeyZ'], { type: 'keydown', key: 'z' }],
  ['Ctrl+Z (the delete)', ['KeyZ'], { type: 'keydown', key: 'z' }],
  ['Ctrl+A, Ctrl+X', ['KeyA', 'KeyX'], { type: 'cut' }],
  ['Ctrl+Z (the cut)', ['KeyZ'], { type: 'keydown', key: 'z' }],
];

// Times each whole-table edit `repetitions` times on the table the page
// holds; prints a table of them.
export async function timeWholeTableEdits(page, repetitions) {
  await noteEvents(page);
  const figures = edits.map(() => ({ total: [], handler: [], own: [], wait: [], task: [] }));
  for (let round = 0; round < repetitions; ++round) {
    for (const [i, [, keys, event]] of edits.entries()) {
      await page.focus('#Memo1');
      await watchThread(page);
      const asked = Date.now();
      for (const key of keys) await (key === 'Delete' ? page.keyboard.press(key) : press(page, key, ['Control']));
      const { handler, own } = await editDone(page, event);
      figures[i].total.push(Date.now() - asked);
      if (own !== null) figures[i].own.push(own);
      const { longestWait, longestTask } = await stopWatching(page);
      figures[i].wait.push(longestWait);
      if (longestTask !== null) figures[i].task.push(longestTask);
      if (handler !== null) figures[i].handler.push(handler);
    }
  }
  const cell = (values, unit) => (values.length ? range(values, unit) : '–');
  console.log('\n| edit of all the rows | key → done | the event\'s handler | the page\'s own part | ' +
    'longest wait for the page\'s thread | longest task (Long Tasks) |');
  console.log('|---|---|---|---|---|---|');
  for (const [i, [what]] of edits.entries()) {
    const { total, handler, own, wait, task } = figures[i];
    console.log(`| ${what} | ${range(total, seconds)} s | ${cell(handler, milliseconds)} | ${cell(own, milliseconds)} | ` +
      `${range(wait, milliseconds)} | ${task.length ? range(task, milliseconds) : 'cannot tell'} |`);
  }
}

// A plain scrollable element beside the area, of its font, line height and
// height, with lines of its own, scrolled to its middle.
const addPlainElement = (page) => page.evaluate(() => {
  const area = document.getElementById('Memo1');
  const style = getComputedStyle(area);
  const box = area.getBoundingClientRect();
  const plain = document.createElement('div');
  plain.id = 'plain';
  Object.assign(plain.style, {
    position: 'fixed', left: `${box.right + 20}px`, top: `${box.top}px`, width: `${box.width}px`,
    height: `${box.height}px`, overflow: 'auto', font: style.font, lineHeight: style.lineHeight, whiteSpace: 'pre',
    padding: style.padding, background: 'white',
  });
  plain.textContent = Array.from({ length: 20000 }, (_, k) => `line ${k}`).join('\n');
  document.body.append(plain);
  plain.scrollTop = plain.scrollHeight / 2;
  area.scrollTop = (area.scrollHeight - area.clientHeight) / 2;
});

// Turns the wheel over an element and waits until it has come to rest:
// the lines it moved (the area's by the rows in view, the plain element's
// by its scroll position), and the most a frame moved the area's rows
// otherwise than its scroll position (a jump).
async function spin(page, x, selector, notches) {
  await page.evaluate((target) => {
    const area = document.getElementById('Memo1');
    const element = document.querySelector(target);
    const lineHeight = parseFloat(getComputedStyle(area).lineHeight);
    const box = area.getBoundingClientRect();
    const row = () => Number(/^m=\s*(\d+)/.exec(document.elementFromPoint(box.left + 20, box.top + box.height / 2)
      ?.textContent ?? '')?.[1] ?? NaN);
    const spin = { lineHeight, frames: [[element.scrollTop, row()]], still: 0 };
    const watch = () => {
      const frame = [element.scrollTop, row()];
      spin.still = frame[0] === spin.frames.at(-1)[0] ? spin.still + 1 : 0;
      spin.frames.push(frame);
      spin.timer = requestAnimationFrame(watch);
    };
    spin.timer = requestAnimationFrame(watch);
    window.spin = spin;
  }, selector);
  await x.pointAt(selector);
  await x.wheel(notches, 8);
  await page.waitForFunction(() => window.spin.frames.at(-1)[0] !== window.spin.frames[0][0] && window.spin.still >= 10,
    { timeout: 60000 });
  return page.evaluate((plain) => {
    const { frames, lineHeight, timer } = window.spin;
    cancelAnimationFrame(timer);
    let jump = 0;
    for (let i = 1; i < frames.length; ++i) {
      const beyond = Math.abs(frames[i][1] - frames[i - 1][1] - (frames[i][0] - frames[i - 1][0]) / lineHeight);
      if (!Number.isNaN(beyond)) jump = Math.max(jump, beyond);
    }
    const lines = plain ? (frames.at(-1)[0] - frames[0][0]) / lineHeight : frames.at(-1)[1] - frames[0][1];
    return { lines: Math.abs(Math.round(lines)), jump: plain ? 0 : Math.round(jump) };
  }, selector === '#plain');
}

// Quick spins of 15 notches, down and up, `repetitions` times each, over
// the plain element and over the area (a page with the largest table and
// a real wheel: x_input.mjs); prints the lines each moved.
export async function wheelAgainstPlain(page, x, repetitions) {
  await addPlainElement(page);
  const moved = { '#plain': [], '#Memo1': [] };
  let jump = 0;
  for (let i = 0; i < repetitions; ++i) {
    for (const notches of [15, -15]) {
      for (const selector of ['#plain', '#Memo1']) {
        const spun = await spin(page, x, selector, notches);
        moved[selector].push(spun.lines);
        jump = Math.max(jump, spun.jump);
      }
    }
  }
  const lines = (n) => `${n}`;
  console.log(`\n15 wheel notches given quickly (${engine}, a real wheel under X): a plain element moves ` +
    `${range(moved['#plain'], lines)} lines, the area ${range(moved['#Memo1'], lines)} rows; ` +
    `the most a frame moved the area's rows beyond its scroll position: ${jump}`);
}
