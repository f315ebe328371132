// Time to the page's first picture under Chromium's network profiles, cache off and on, for each
// built page folder given, side by side. Each folder is served by scripts/lib/serve_page.py, which
// sends a file's compressed copy where the build made one.
//
// usage: node bench/web/first_picture.mjs [--runs N] NAME=FOLDER...
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import puppeteer from '../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';

const root = path.resolve(import.meta.dirname, '..', '..');
const chromium = process.env.ZK_CHROMIUM || '/usr/bin/chromium';
// Chromium DevTools' presets.
const PROFILES = {
  'Fast 4G': { latency: 60 * 2.75, downloadThroughput: (9 * 1000 * 1000) / 8 * 0.9, uploadThroughput: (1.5 * 1000 * 1000) / 8 * 0.9 },
  'Slow 4G': { latency: 150 * 3.75, downloadThroughput: (1.6 * 1000 * 1000) / 8 * 0.9, uploadThroughput: (750 * 1000) / 8 * 0.9 },
};

const args = process.argv.slice(2);
let runs = 3;
if (args[0] === '--runs') {
  runs = Number(args[1]);
  args.splice(0, 2);
}
const pages = args.map((arg) => {
  const at = arg.indexOf('=');
  return { name: arg.slice(0, at), dir: path.resolve(arg.slice(at + 1)) };
});
if (pages.length === 0 || pages.some((p) => !fs.existsSync(path.join(p.dir, 'index.html')))) {
  console.error('usage: node bench/web/first_picture.mjs [--runs N] NAME=FOLDER...');
  process.exit(2);
}

async function serve(dir) {
  const server = spawn('python3', [path.join(root, 'scripts/lib/serve_page.py'), dir, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const line = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data))));
  return { server, base: /http:\/\/[^/]+/.exec(line)[0] };
}

// Milliseconds from the start of navigation to the first picture on the canvas.
async function firstPicture(browser, base, profile, cached) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  // Nothing of an earlier run: no cache, no service worker, no storage.
  await session.send('Network.clearBrowserCache');
  await session.send('Storage.clearDataForOrigin', { origin: base, storageTypes: 'all' });
  const open = async () => {
    await page.goto(`${base}/?time=777`);
    await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: 120000, polling: 50 });
    return page.evaluate(() => Module.zk.firstFrameMs);
  };
  if (cached) {
    // A first visit fills the cache (and the service worker's, where the page has one).
    await open();
    await page.evaluate(() => new Promise((resolve) => {
      if (!navigator.serviceWorker) return resolve();
      navigator.serviceWorker.getRegistration().then((r) => (r ? navigator.serviceWorker.ready.then(() => resolve()) : resolve()));
    }));
  } else {
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.setBypassServiceWorker(true);
  }
  await session.send('Network.emulateNetworkConditions', { offline: false, ...PROFILES[profile] });
  const ms = await open();
  await page.close();
  return ms;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-bench-web-'));
const launchArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: launchArgs, userDataDir: profileDir });
const served = [];
for (const p of pages) served.push(await serve(p.dir));
const rows = [];
try {
  for (const profile of Object.keys(PROFILES)) {
    for (const cached of [false, true]) {
      const row = { what: `${profile}, cache ${cached ? 'on' : 'off'}`, figures: [] };
      const times = pages.map(() => []);
      // Alternated, so that the machine's load falls on every page alike.
      for (let run = 0; run < runs; ++run) {
        for (let i = 0; i < pages.length; ++i) times[i].push(await firstPicture(browser, served[i].base, profile, cached));
      }
      row.figures = times.map((t) => `${(median(t) / 1000).toFixed(2)} s (${(Math.min(...t) / 1000).toFixed(2)}-${(Math.max(...t) / 1000).toFixed(2)})`);
      rows.push(row);
    }
  }
} finally {
  await browser.close();
  for (const s of served) s.server.kill();
  fs.rmSync(profileDir, { recursive: true, force: true });
}
console.log(`first picture, median of ${runs} (least-most)\n`);
console.log(`| profile | ${pages.map((p) => p.name).join(' | ')} |`);
console.log(`|---|${pages.map(() => '---').join('|')}|`);
for (const row of rows) console.log(`| ${row.what} | ${row.figures.join(' | ')} |`);
