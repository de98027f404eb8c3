// Opens the benchmark page (bench.html) in headless chromium and prints its figures next to their
// goals: the first frame after navigation, frames per second at 540x960, the file sizes.
// Run by `make web-bench`: node web/tests/bench.mjs build-web
import { resolve } from 'node:path';
import { launchBrowser, serve } from './browser.mjs';

const folder = resolve(process.argv[2] || 'build-web');
const server = await serve(folder);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 1000, deviceScaleFactor: 1 });
  await page.goto(server.url + 'bench.html');
  await page.waitForFunction('window.benchResults !== undefined', { timeout: 180000 });
  const results = await page.evaluate('window.benchResults');
  for (const [name, r] of Object.entries(results)) {
    const verdict = r.met === undefined ? '' : r.met ? '  (met)' : '  (missed)';
    console.log(`${name.padEnd(32)} ${String(r.value).padStart(8)} ${r.unit.padEnd(4)} ${r.goal}${verdict}`);
  }
} finally {
  await browser.close();
  server.stop();
}
