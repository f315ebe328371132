// Main-thread time of the page's still title, and of the title halted (Run > Halt), for each
// built page folder given, side by side: Chromium's own TaskDuration and ScriptDuration
// (Performance.getMetrics) over a few seconds, per second, with the timer callbacks that ran.
//
// usage: node bench/web/still_page.mjs [--runs N] [--seconds S] NAME=FOLDER...
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import puppeteer from '../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';

const root = path.resolve(import.meta.dirname, '..', '..');
const chromium = process.env.ZK_CHROMIUM || '/usr/bin/chromium';
// The title stands once its aircraft have arrived: 120 ticks of 50 ms, and some to spare.
const TITLE_STANDS_MS = 9000;

const args = process.argv.slice(2);
let runs = 3;
let seconds = 5;
while (args[0] === '--runs' || args[0] === '--seconds') {
  if (args[0] === '--runs') runs = Number(args[1]);
  else seconds = Number(args[1]);
  args.splice(0, 2);
}
const pages = args.map((arg) => {
  const at = arg.indexOf('=');
  return { name: arg.slice(0, at), dir: path.resolve(arg.slice(at + 1)) };
});
if (pages.length === 0 || pages.some((p) => !fs.existsSync(path.join(p.dir, 'index.html')))) {
  console.error('usage: node bench/web/still_page.mjs [--runs N] [--seconds S] NAME=FOLDER...');
  process.exit(2);
}

async function serve(dir) {
  const server = spawn('python3', [path.join(root, 'scripts/lib/serve_page.py'), dir, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const line = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data))));
  return { server, base: /http:\/\/[^/]+/.exec(line)[0] };
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Per second of the still page: task ms, script ms, timer callbacks.
async function measure(page) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const read = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name).value * 1000;
    return { task: value('TaskDuration'), script: value('ScriptDuration'), timers: await page.evaluate(() => window.timerCalls), at: Date.now() };
  };
  const from = await read();
  await pause(seconds * 1000);
  const to = await read();
  await session.detach();
  const per = (to.at - from.at) / 1000;
  return { task: (to.task - from.task) / per, script: (to.script - from.script) / per, timers: (to.timers - from.timers) / per };
}

async function still(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1300, height: 1200 });
  await page.evaluateOnNewDocument(() => {
    window.timerCalls = 0;
    for (const name of ['setTimeout', 'setInterval']) {
      const original = window[name];
      window[name] = (callback, ...rest) => original((...a) => {
        window.timerCalls++;
        return typeof callback === 'function' ? callback(...a) : undefined;
      }, ...rest);
    }
  });
  await page.goto(`${base}/?time=777`);
  await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: 120000 });
  await pause(TITLE_STANDS_MS);
  const title = await measure(page);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyH');
  await page.keyboard.up('Control');
  await pause(500);
  const halted = await measure(page);
  await page.close();
  return { title, halted };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-bench-still-'));
const launchArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: launchArgs, userDataDir: profileDir });
const served = [];
for (const p of pages) served.push(await serve(p.dir));
const results = pages.map(() => []);
try {
  // Alternated, so that the machine's load falls on every page alike.
  for (let run = 0; run < runs; ++run) {
    for (let i = 0; i < pages.length; ++i) results[i].push(await still(browser, served[i].base));
  }
} finally {
  await browser.close();
  for (const s of served) s.server.kill();
  fs.rmSync(profileDir, { recursive: true, force: true });
}
const figure = (list, pick) => {
  const v = list.map(pick);
  return `${median(v).toFixed(1)} (${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)})`;
};
console.log(`per second of ${seconds} s, median of ${runs} (least-most)\n`);
console.log(`| still page | ${pages.map((p) => p.name).join(' | ')} |`);
console.log(`|---|${pages.map(() => '---').join('|')}|`);
for (const state of ['title', 'halted']) {
  for (const [what, key] of [['task ms', 'task'], ['script ms', 'script'], ['timer callbacks', 'timers']]) {
    console.log(`| ${state}, ${what} | ${results.map((r) => figure(r, (x) => x[state][key])).join(' | ')} |`);
  }
}
