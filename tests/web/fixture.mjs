// What the page tests share: the built page served over HTTP, the system's Chromium driven by
// puppeteer-core, and the game's picture and clicks as a player's.
//
// ZK_WEB_PAGE is the built page folder, ZK_REPLAY the desktop build's zanto-replay, ZK_CHROMIUM
// the browser (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { readPng } from './png.mjs';

export { readPng };

export const pageDir = process.env.ZK_WEB_PAGE;
export const replay = process.env.ZK_REPLAY;
const chromium = process.env.ZK_CHROMIUM || '/usr/bin/chromium';
export const TIME = 777;

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ttf': 'font/ttf',
};

// The page folder over HTTP on a free port; stop() ends it. While offline is true every request
// fails, as with no network; replaced maps a file's name to other contents (another build).
export async function servePage() {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'index.html')), 'ZK_WEB_PAGE: no built page');
  const served = { offline: false, requests: [], replaced: {} };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://page').pathname).slice(1) || 'index.html';
    served.requests.push(name);
    const file = path.join(pageDir, name);
    if (served.offline) {
      request.socket.destroy();
      return;
    }
    if (name.includes('/') || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    response.end(served.replaced[name] ?? fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  served.base = `http://127.0.0.1:${server.address().port}`;
  served.stop = () => new Promise((resolve) => server.close(resolve));
  return served;
}

// Chromium on a profile folder of the caller's: the same folder again is the same browser
// restarted.
export function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
}

export const started = (page) =>
  page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: 30000 });

export async function openPage(context, base, query = `time=${TIME}`, viewport = { width: 1300, height: 1200 }) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.on('pageerror', (error) => console.log('page error:', error.message));
  await page.goto(`${base}/?${query}`);
  await started(page);
  return page;
}

// The canvas's pixels, RGBA.
export async function picture(page) {
  const encoded = await page.evaluate(() => {
    const data = Module.zk.picture();
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(encoded, 'base64'));
}

export function differingPixels(a, b) {
  assert.equal(a.length, b.length, 'pictures of different sizes');
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) ++count;
  }
  return count;
}

// The page point of a pixel of the picture, wherever the page has put and scaled it.
export async function pointOf(page, column, row) {
  const box = await (await page.$('#graphics')).boundingBox();
  const scale = box.width / 601;
  return { x: box.x + (column + 0.5) * scale, y: box.y + (row + 0.5) * scale };
}

export async function click(page, column, row) {
  const at = await pointOf(page, column, row);
  await page.mouse.click(at.x, at.y);
}

export async function ctrl(page, letter) {
  await page.keyboard.down('Control');
  await page.keyboard.press(`Key${letter}`);
  await page.keyboard.up('Control');
}

export function replayPicture(args) {
  execFileSync(replay, ['--time', String(TIME), ...args], { stdio: 'pipe' });
}

// Polls until check() holds; false once the time is up.
export async function until(check, seconds = 30, between = async () => {}) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    await between();
    if (await check()) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

// Until the page shows the picture.
export const untilPicture = async (page, expected, seconds = 30, between) =>
  until(async () => differingPixels(await picture(page), expected) === 0, seconds, between);

// The game's title as it stands once its aircraft have arrived, drawn headless.
export function titlePicture(work) {
  fs.writeFileSync(path.join(work, 'title.scr'), 'VEXLO_PERIODIC(120);\n');
  replayPicture(['--script', path.join(work, 'title.scr'), '--png', path.join(work, 'title.png')]);
  return readPng(path.join(work, 'title.png'));
}

// What a test file shares: the served page, a browser with a profile of its own in a new work
// folder, and the title's picture; stop() closes and removes them.
export async function startSession(prefix) {
  const served = await servePage();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const browser = await launch(path.join(work, 'profile'));
  const title = titlePicture(work);
  const stop = async () => {
    await browser.close();
    await served.stop();
    fs.rmSync(work, { recursive: true, force: true });
  };
  return { served, browser, work, title, stop };
}
