// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Lighthouse's scores of the built site, served by the project's server, in
// Debian's Chromium, as a phone and as a desktop sees it:
//   node web/tests/lighthouse.mjs [REPORT_FOLDER]   (default build-web/lighthouse)
// Prints each category's score and every audit short of full marks, keeps
// the reports (JSON and HTML), and exits with 1 when accessibility, best
// practices or SEO is below 100. Lighthouse comes from web/lighthouse/
// (npm ci there; scripts/lighthouse does both).
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { repository, serveSite } from './browser.mjs';

const run = promisify(execFile);
const lighthouse = path.join(repository, 'web', 'lighthouse', 'node_modules', '.bin', 'lighthouse');
const reports = path.resolve(process.argv[2] ?? path.join(repository, 'build-web', 'lighthouse'));
const required = ['accessibility', 'best-practices', 'seo'];
// Lighthouse's own launcher keeps the browser from its background traffic;
// QUIC would try the closed network all the same.
const chromiumFlags = '--headless=new --no-sandbox --disable-gpu --disable-quic';

await mkdir(reports, { recursive: true });
const site = await serveSite();
let short = false;
try {
  for (const formFactor of ['mobile', 'desktop']) {
    const base = path.join(reports, formFactor);
    await run(lighthouse, [
      site.url, '--quiet', `--chrome-flags=${chromiumFlags}`, '--output=json', '--output=html', `--output-path=${base}`,
      ...(formFactor === 'desktop' ? ['--preset=desktop'] : []),
    ], { env: { ...process.env, CHROME_PATH: process.env.POISSON_CHROMIUM ?? '/usr/bin/chromium' }, maxBuffer: 1 << 26 });
    const report = JSON.parse(await readFile(`${base}.report.json`, 'utf8'));
    console.log(`${formFactor} (Lighthouse ${report.lighthouseVersion}, ${report.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0]}):`);
    for (const category of Object.values(report.categories)) {
      const score = Math.round(category.score * 100);
      if (required.includes(category.id) && score < 100) short = true;
      console.log(`  ${category.title}: ${score}`);
      for (const { id } of category.auditRefs) {
        const audit = report.audits[id];
        if (audit.score === null || audit.score >= 1 || ['notApplicable', 'informative', 'manual'].includes(audit.scoreDisplayMode)) continue;
        console.log(`    ${id}: ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
      }
    }
  }
  console.log(`reports: ${reports}/{mobile,desktop}.report.{json,html}`);
} finally {
  await site.stop();
}
if (short) {
  console.error(`lighthouse: ${required.join(', ')} must each score 100`);
  process.exit(1);
}
