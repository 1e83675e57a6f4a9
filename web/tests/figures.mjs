// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// How measure.mjs and measure_edits.mjs watch the page and write figures:
// the longest the page's thread is held, medians with their ranges.

export const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
export const seconds = (ms) => (ms / 1000).toFixed(ms < 1000 ? 3 : 2);
export const range = (values, unit) => `${unit(median(values))} (${unit(Math.min(...values))}–${unit(Math.max(...values))})`;
export const milliseconds = (ms) => `${Math.round(ms)} ms`;

// Watches the page's thread from the page itself: a timer that asks for
// its turn every few milliseconds notes the longest it had to wait, which
// is the longest the thread was held by anything else. In Chromium the Long
// Tasks timeline names every task of 50 ms or more as well.
export const watchThread = (page) => page.evaluate(() => {
  const watch = { longestWait: 0, longTasks: [] };
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    watch.longestWait = Math.max(watch.longestWait, now - last);
    last = now;
    watch.timer = setTimeout(tick, 4);
  };
  watch.timer = setTimeout(tick, 4);
  if (PerformanceObserver.supportedEntryTypes?.includes('longtask')) {
    watch.observer = new PerformanceObserver((list) => {
      for (const task of list.getEntries()) watch.longTasks.push(task.duration);
    });
    watch.observer.observe({ type: 'longtask' });
  }
  window.threadWatch = watch;
});

// The longest wait and, in Chromium, the longest task since watchThread.
export const stopWatching = (page) => page.evaluate(() => {
  const watch = window.threadWatch;
  clearTimeout(watch.timer);
  watch.observer?.disconnect();
  // The timer's own period is no wait.
  return { longestWait: Math.max(0, watch.longestWait - 4), longestTask: watch.observer ? Math.max(0, ...watch.longTasks) : null };
});
