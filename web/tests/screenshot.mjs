// The page's window as a PNG: node web/tests/screenshot.mjs [OUTPUT.png]
// (default docs/page.png), from the built site in build-web/site.
import path from 'node:path';
import { launchBrowser, openPage, repository, serveSite } from './browser.mjs';

const output = path.resolve(process.argv[2] ?? path.join(repository, 'docs', 'page.png'));
const site = await serveSite();
const browser = await launchBrowser();
try {
  const page = await openPage(browser, site.url);
  await (await page.$('#form')).screenshot({ path: output });
  console.log(`screenshot: ${output}`);
} finally {
  await browser.close();
  await site.stop();
}
