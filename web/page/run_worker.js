// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// @ts-check
// The run, away from the page: the table library in WebAssembly runs the
// whole table and hands its rows back in batches as it goes.
import createTableModule from './table.js';

const tableReady = createTableModule({
  onCleared: (rows) => postMessage({ type: 'cleared', rows }),
  // The batch's memory goes to the page with it.
  onRows: (bytes, count) => postMessage({ type: 'rows', bytes, count }, [bytes.buffer]),
  onFailed: (text) => postMessage({ type: 'failed', text }),
});

/** @typedef {import('./table.js').TableModule} TableModule */
/** @typedef {import('./table_runner.js').RunRequest} RunRequest */

/**
 * Copies a text into the module's memory as UTF-8; the caller frees it.
 * @param {TableModule} table
 * @param {string} text
 * @returns {[address: number, size: number]}
 */
function toModule(table, text) {
  const bytes = new TextEncoder().encode(text);
  const address = table._malloc(Math.max(bytes.length, 1));
  table.HEAPU8.set(bytes, address);
  return [address, bytes.length];
}

onmessage = async (/** @type {MessageEvent<RunRequest>} */ { data: { a, m, mark, mostRows, rowsPerBatch } }) => {
  let table;
  try {
    table = await tableReady;
  } catch (error) {
    const reason = String(/** @type {{ message?: unknown } | null | undefined} */ (error)?.message ?? error)
      .replace(/\.+$/, '');
    postMessage({ type: 'failed', text: `The table could not be loaded: ${reason}.` });
    return;
  }
  const [aAddress, aSize] = toModule(table, a);
  const [mAddress, mSize] = toModule(table, m);
  try {
    const succeeded = table._RunTableForPage(aAddress, aSize, mAddress, mSize, mark.charCodeAt(0), mostRows, rowsPerBatch);
    if (succeeded) postMessage({ type: 'done' });
  } finally {
    table._free(aAddress);
    table._free(mAddress);
  }
};
