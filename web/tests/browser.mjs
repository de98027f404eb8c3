// What the browser tests and the benchmark share: the page served on 127.0.0.1 from the build folder,
// and Debian's chromium driven headless with software WebGL (no browser download).
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import puppeteer from 'puppeteer-core';

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

/// A free port on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

/// Serves `folder` as make web-run does; resolves with the address and a stop function.
export async function serve(folder) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', folder],
    { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      await fetch(url);
      return { url, stop: () => server.kill() };
    } catch {
      await new Promise(r => setTimeout(r, 100));
    }
  }
  server.kill();
  throw new Error('the page server did not start on ' + url);
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // SwiftShader's WebGL: the machine needs no GPU. A container's small /dev/shm is not used.
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-dev-shm-usage'],
  });
}

/// A phone's viewport: CSS pixels and the device pixel ratio.
export function phone(width, height, ratio) {
  return { width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true };
}

/// Resolves once the page has drawn its first frame; with the milliseconds since navigation.
export async function firstFrame(page, timeout = 60000) {
  await page.waitForFunction('window.deflectFirstFrameAt !== undefined', { timeout });
  return page.evaluate('window.deflectFirstFrameAt');
}
