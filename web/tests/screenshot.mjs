// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The page's window as a PNG, from the built site in build-web/site:
//   node web/tests/screenshot.mjs [OUTPUT.png [A M]]
// (default docs/page.png); with A and M typed in and run first.
import path from 'node:path';
import { launchBrowser, openPage, repository, serveSite } from './browser.mjs';
import { typeAndRun, waitForRun } from './page_driver.mjs';

const [outputArgument, a, m] = process.argv.slice(2);
const output = path.resolve(outputArgument ?? path.join(repository, 'docs', 'page.png'));
const site = await serveSite();
const browser = await launchBrowser();
try {
  const page = await openPage(browser, site.url);
  if (a !== undefined && m !== undefined) {
    const before = await typeAndRun(page, a, m);
    await waitForRun(page, before);
  }
  await (await page.$('#form')).screenshot({ path: output });
  console.log(`screenshot: ${output}`);
} finally {
  await browser.close();
  await site.stop();
}
