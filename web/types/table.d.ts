// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The table library built with emscripten (table.js, web/wasm/), as the run's
// worker uses it.

// What the library calls as a run goes.
export interface TableCallbacks {
  onCleared(rows: number): void;
  // A batch of rows, ASCII, each ending in "\n".
  onRows(bytes: Uint8Array, count: number): void;
  // The error box's text of a failed run.
  onFailed(text: string): void;
}

export interface TableModule {
  HEAPU8: Uint8Array;
  _malloc(size: number): number;
  _free(address: number): void;
  // Runs the table on two UTF-8 texts in the module's memory; false when it
  // failed (onFailed has said why).
  _RunTableForPage(a: number, aSize: number, m: number, mSize: number, mark: number, mostRows: number,
    rowsPerBatch: number): boolean;
}

declare function createTableModule(callbacks: TableCallbacks): Promise<TableModule>;
export default createTableModule;
