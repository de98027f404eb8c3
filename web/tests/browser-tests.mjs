// The game in a phone's browser: Debian's chromium, headless, drives the page the way a player's
// finger would, through the DevTools protocol's touch events, and reads the game's log lines from
// the console. Run by `make web-test` (and `make test`): node web/tests/browser-tests.mjs build-web
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { firstFrame, launchBrowser, phone, serve } from './browser.mjs';

const folder = resolve(process.argv[2] || 'build-web');
const shots = join(folder, 'screenshots');
mkdirSync(shots, { recursive: true });

// Error lines the game writes on purpose: a menu screen left active in the main scene is reported
// once at start (the welcome screen is), and the promotion panel's video player says once that this
// build plays no video.
const expectedErrors = [
  /^E Welcome Screen is Opened\. Is this correct\?$/,
  /^E VideoPlayer 'Video': cannot play '[^']+': video playback is not available in this build$/,
];

let server;
let browser;
before(async () => {
  server = await serve(folder);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

/// A page at a phone's size that keeps every console line and page error.
async function openPage(viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  const errors = [];
  page.on('console', m => {
    lines.push(m.text());
    if (m.type() === 'error' && !expectedErrors.some(e => e.test(m.text()))) errors.push(m.text());
  });
  page.on('pageerror', e => errors.push('page error: ' + e.message));
  const cdp = await page.createCDPSession();
  return { page, lines, errors, cdp };
}

/// Waits until the game has written a console line matching `pattern`.
async function line(session, pattern, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const found = session.lines.find(l => pattern.test(l));
    if (found) return found;
    if (Date.now() - start > timeout) assert.fail(`no console line like ${pattern} within ${timeout / 1000} s`);
    await new Promise(r => setTimeout(r, 100));
  }
}

const pause = ms => new Promise(r => setTimeout(r, ms));

async function touch(session, type, x, y) {
  await session.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
}

/// One finger from (x0, y) to (x1, y) in small steps, as a drag across the screen.
async function drag(session, x0, x1, y, steps = 20) {
  await touch(session, 'touchStart', x0, y);
  for (let i = 1; i <= steps; i++) {
    await pause(30);
    await touch(session, 'touchMove', x0 + ((x1 - x0) * i) / steps, y);
  }
  await touch(session, 'touchEnd');
}

/// How many colours the page shows: one or two for a blank or a cleared canvas, many for a scene.
async function colours(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async data => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png);
}

/// The coins the saved game holds, read from the data folder's store as the page keeps it.
async function savedCoins(page) {
  const files = await page.evaluate(() =>
    FS.readdir('/data').filter(n => n.startsWith('prefs.sqlite')).map(n => [n, Array.from(FS.readFile('/data/' + n))]));
  const copy = mkdtempSync(join(tmpdir(), 'deflect-web-'));
  for (const [name, bytes] of files) writeFileSync(join(copy, name), Buffer.from(bytes));
  const query = "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"select v from kv where k='CoinStash'\").fetchone()[0])";
  return Number(execFileSync('python3', ['-c', query, join(copy, 'prefs.sqlite')]).toString().trim());
}

describe('Deflect in a phone browser (360x800 at 2x)', () => {
  let session;
  before(async () => {
    session = await openPage(phone(360, 800, 2));
  });

  it('loads and draws its first frame', async () => {
    // The browser starts with an empty profile: no saved game yet.
    await session.page.goto(server.url + 'index.html?seed=1');
    await firstFrame(session.page);
    await line(session, /^I GameManager_LevelLoaded\(\) 1$/);
    await pause(1000);  // the loading cover fades out
    assert.ok((await colours(session.page)) > 50, 'the page shows the scene, not a blank canvas');
    await session.page.screenshot({ path: join(shots, 'welcome-360x800.png') });
  });

  it('starts the level on a tap, with the sound playing', async () => {
    await session.page.touchscreen.tap(180, 600);
    await line(session, /^I GameManager_LevelStarted\(\) 1$/);
    // (Headless chromium lets sound out before a touch too, so only the after can be checked.)
    assert.equal(await session.page.evaluate(() => Module.SDL2.audioContext.state), 'running');
  });

  it('is solved by a finger turning the plank, and shows the win screen', async () => {
    await pause(500);
    await drag(session, 30, 330, 500);
    await line(session, /^I GameManager_LevelCompleted\(\) 1$/, 90000);
    await pause(4000);  // the win screen's entrance, up to its next button
    await session.page.screenshot({ path: join(shots, 'win-360x800.png') });
  });

  it('loads level 2 on next, paying the coins', async () => {
    await session.page.touchscreen.tap(180, 589);
    await line(session, /^I GameManager_LevelLoaded\(\) 2$/, 30000);
    await pause(1000);
    assert.equal(await savedCoins(session.page), 25);
  });

  it('keeps the level and the coins across a reload', async () => {
    session.lines.length = 0;
    await session.page.reload();
    await firstFrame(session.page);
    await line(session, /^I GameManager_LevelLoaded\(\) 2$/);
    assert.equal(await savedCoins(session.page), 25);
    await pause(1000);
    await session.page.screenshot({ path: join(shots, 'level2-360x800.png') });
  });

  it('pauses while the page is hidden, and plays on when it shows again', async () => {
    // The page as the browser hides it when the player switches away.
    const show = visible => session.page.evaluate(shown => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => !shown });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (shown ? 'visible' : 'hidden') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, visible);
    const frames = () => session.page.evaluate(() => Module.deflectFrames);
    await show(false);
    await pause(300);
    const hidden = await frames();
    await pause(1000);
    assert.equal(await frames(), hidden, 'no frame is drawn while hidden');
    await show(true);
    await pause(1000);
    assert.ok((await frames()) > hidden, 'frames go on once the page shows');
  });

  it('writes no error line but the expected ones', () => {
    assert.deepEqual(session.errors, []);
  });

  after(() => session.page.close());
});

describe('Deflect on a large phone (1080x2340 at 3x)', () => {
  it('draws the welcome screen at the device pixel ratio, on a fresh data folder', async () => {
    const session = await openPage(phone(360, 780, 3));
    await session.page.goto(server.url + 'index.html?fresh=1&seed=1');
    await firstFrame(session.page);
    await line(session, /^I GameManager_LevelLoaded\(\) 1$/);  // level 2 was saved above
    const size = await session.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(size, [1080, 2340]);
    await pause(1500);
    await session.page.screenshot({ path: join(shots, 'welcome-1080x2340.png') });
    assert.deepEqual(session.errors, []);
    const noVideo = session.lines.filter(l => l.endsWith('video playback is not available in this build'));
    assert.equal(noVideo.length, 1, 'the promotion video player says once that it plays nothing');
    await session.page.close();
  });
});

describe('A browser without WebGL 2', () => {
  it('says so instead of starting', async () => {
    const session = await openPage(phone(360, 800, 2));
    await session.page.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await session.page.goto(server.url + 'index.html');
    const message = await session.page.$eval('#message', m => m.textContent);
    assert.match(message, /needs WebGL 2/);
    await pause(500);
    assert.equal(await session.page.evaluate(() => typeof Module), 'undefined', 'the game is not loaded');
    await session.page.close();
  });
});
