// The game's page in headless Chromium, driven as a player would (clicks and keys sent by the
// browser): its pictures against zanto-replay's, the Run menu bar, scripts, failures to load.
//
// ZK_WEB_PAGE is the built page folder, ZK_REPLAY the desktop build's zanto-replay, ZK_CHROMIUM
// the browser (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { readPng } from './png.mjs';

const pageDir = process.env.ZK_WEB_PAGE;
const replay = process.env.ZK_REPLAY;
const chromium = process.env.ZK_CHROMIUM || '/usr/bin/chromium';
const TIME = 777;
const CMD = { ANIMATE: 1, HALT: 2, ADVANCE: 3, LOGGING: 4, GRAYED: 9, SOUND: 10 };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// How long a test waits for what it needs (a download written, log lines come): generous, since a
// loaded or two-core machine is many times slower than an idle one.
const WAIT_MS = 120000;
// A whole test, of several such waits.
const TEST_MS = 600000;
let server;
let base;
let browser;
let profile;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

before(async () => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'index.html')), 'ZK_WEB_PAGE: no built page');
  assert.ok(replay && fs.existsSync(replay), 'ZK_REPLAY: no zanto-replay');
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://page').pathname).slice(1) || 'index.html';
    const file = path.join(pageDir, name);
    if (name.includes('/') || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

async function openPage(query, context = browser) {
  const page = await context.newPage();
  // Room for the picture at twice its size.
  await page.setViewport({ width: 1300, height: 1200 });
  page.on('pageerror', (error) => console.log('page error:', error.message));
  await page.goto(`${base}/?${query}`);
  await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: WAIT_MS });
  return page;
}

// The canvas's pixels, RGBA.
async function picture(page) {
  const encoded = await page.evaluate(() => {
    const data = Module.zk.picture();
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(encoded, 'base64'));
}

function differingPixels(a, b) {
  assert.equal(a.length, b.length, 'pictures of different sizes');
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) ++count;
  }
  return count;
}

const counters = (page) => page.evaluate(() => ({
  presents: Module.zk.presents,
  wakeups: Module.zk.wakeups,
  timer: Module.zk.timerScheduled(),
}));

// A left click at a pixel of the picture, wherever the page has put and scaled it.
async function click(page, column, row) {
  const box = await (await page.$('#graphics')).boundingBox();
  const scale = box.width / 601;
  await page.mouse.click(box.x + (column + 0.5) * scale, box.y + (row + 0.5) * scale);
}

async function ctrl(page, letter) {
  await page.keyboard.down('Control');
  await page.keyboard.press(`Key${letter}`);
  await page.keyboard.up('Control');
}

async function chooseMenu(page, id) {
  await page.click('#menu-title');
  await page.click(`#menu li[data-id="${id}"]`);
}

function replayPicture(args) {
  execFileSync(replay, ['--time', String(TIME), ...args], { stdio: 'pipe' });
}

// Polls until the page shows the picture; false after the time is up.
async function waitForPicture(page, expected, seconds, between = async () => {}) {
  for (let waited = 0; waited < seconds * 4; ++waited) {
    await between();
    if (differingPixels(await picture(page), expected) === 0) return true;
    await sleep(250);
  }
  return false;
}

test('a game recorded in the page replays to the same picture in zanto-replay and in a new page', { timeout: TEST_MS }, async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-web-record-'));
  // The title as it stands once its aircraft have arrived (97 ticks), drawn headless.
  fs.writeFileSync(path.join(work, 'title.scr'), 'VEXLO_PERIODIC(120);\n');
  replayPicture(['--script', path.join(work, 'title.scr'), '--png', path.join(work, 'title.png')]);
  const title = readPng(path.join(work, 'title.png'));
  assert.deepEqual([title.width, title.height], [601, 501]);

  const page = await openPage(`time=${TIME}`);
  await ctrl(page, 'R');
  assert.ok(await waitForPicture(page, title.rgba, 30), 'the page never showed the title zanto-replay draws');
  await sleep(1500);
  await click(page, 300, 360); // PLAY GAME
  await sleep(1000);
  const plays = [['1', 150, 80], ['2', 420, 120], ['3', 300, 60], ['4', 500, 150]];
  for (const [key, column, row] of plays) {
    await page.keyboard.press(`Digit${key}`);
    await sleep(300);
    await click(page, column, row);
    await sleep(1200);
  }
  await ctrl(page, 'H');
  await sleep(1000); // a tick already pending is still delivered, and recorded
  await ctrl(page, 'R');
  await sleep(500);
  const shown = await picture(page);

  // The page's download of VEXLO.SCR.
  const session = await page.createCDPSession();
  await session.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  await page.click('#download');
  const script = path.join(work, 'VEXLO.SCR');
  for (const end = Date.now() + WAIT_MS; Date.now() < end && !fs.existsSync(script); ) await sleep(100);
  assert.ok(fs.existsSync(script), 'the page offered no VEXLO.SCR download');
  const lines = fs.readFileSync(script, 'latin1').trim().split('\n');
  assert.ok(Number(/^VEXLO_PERIODIC\((\d+)\);$/.exec(lines[0])?.[1]) >= 97, `the script starts with "${lines[0]}"`);
  const expected = ['VEXLO_MOUSE(0, -110);'];
  for (const [key, column, row] of plays) {
    expected.push(`VEXLO_KBD(${key.charCodeAt(0)});`, `VEXLO_MOUSE(${column - 300}, ${250 - row});`);
  }
  assert.deepEqual(lines.filter((line) => !/^VEXLO_PERIODIC\(\d+\);$/.test(line)), expected,
    'the script holds other clicks and keys than those played');

  const frames = path.join(work, 'frames');
  replayPicture(['--script', script, '--frames', frames]);
  const last = readPng(path.join(frames, fs.readdirSync(frames).sort().at(-1)));
  assert.equal(differingPixels(shown, last.rgba), 0, 'the page and zanto-replay end on different pictures');

  const second = await openPage(`time=${TIME}`);
  // The recording was kept in the browser's storage: a new page of the same browser offers it.
  const kept = path.join(work, 'kept');
  fs.mkdirSync(kept);
  await (await second.createCDPSession()).send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: kept });
  await second.click('#download');
  const keptScript = path.join(kept, 'VEXLO.SCR');
  for (const end = Date.now() + WAIT_MS; Date.now() < end && !fs.existsSync(keptScript); ) await sleep(100);
  assert.ok(fs.existsSync(keptScript), 'a new page offers no kept VEXLO.SCR');
  assert.equal(fs.readFileSync(keptScript, 'latin1'), fs.readFileSync(script, 'latin1'));
  await second.close();

  // A page with storage of its own plays the uploaded script back with Ctrl+P.
  const fresh = await browser.createBrowserContext();
  const third = await openPage(`time=${TIME}`, fresh);
  await (await third.$('#upload')).uploadFile(script);
  await third.waitForFunction(() => document.getElementById('script-note').textContent.includes('VEXLO.SCR'));
  await ctrl(third, 'P');
  // Halting again and again while the script plays back keeps live ticks from following its end;
  // playback does not wait for the animation.
  assert.ok(await waitForPicture(third, last.rgba, 30, () => ctrl(third, 'H')),
    'Playback in a new page never reached the recorded picture');
  await sleep(1000);
  assert.equal(differingPixels(await picture(third), last.rgba), 0, 'the picture moved after the script ended');
  await page.close();
  await fresh.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test('the Run menu bar: Halt schedules nothing, Advance one frame draws one, marks and grayed lines', { timeout: TEST_MS }, async () => {
  const page = await openPage(`time=${TIME}`);
  const items = await page.$$eval('#menu li', (lis) => lis.map((li) => ({
    label: li.querySelector('.label')?.textContent ?? null,
    accel: li.querySelector('.accel')?.textContent ?? null,
    mark: li.querySelector('.mark')?.textContent ?? null,
    grayed: li.getAttribute('aria-disabled') === 'true',
  })));
  const byLabel = Object.fromEntries(items.filter((i) => i.label).map((i) => [i.label, i]));
  assert.equal(items.length, 16);
  assert.equal(byLabel['Halt animation'].accel, 'Ctrl+H');
  assert.equal(byLabel.Sound.accel, 'Ctrl+S');
  assert.equal(byLabel.Quit.accel, 'Ctrl+E', 'Quit keeps Ctrl+Q, which Firefox takes for itself');
  assert.ok(byLabel['MAC: see the README'].grayed);
  assert.equal(byLabel.Logging.mark, '', 'the game switches logging off at start');
  assert.equal(await page.$eval('#textpanel', (panel) => panel.hidden), true, 'the game hides the text window at start');

  await sleep(1000);
  await chooseMenu(page, CMD.HALT);
  await sleep(300); // a tick already pending is still delivered
  const halted = await counters(page);
  const haltedPicture = await picture(page);
  assert.equal(halted.timer, false, 'a timer is still scheduled while halted');
  await sleep(1000);
  assert.deepEqual(await counters(page), halted, 'the halted page woke up');
  assert.equal(differingPixels(await picture(page), haltedPicture), 0);

  await chooseMenu(page, CMD.ADVANCE);
  await sleep(400);
  const stepped = await counters(page);
  assert.equal(stepped.presents, halted.presents + 1, 'Advance one frame did not draw exactly one frame');
  assert.equal(stepped.timer, false);
  assert.ok(differingPixels(await picture(page), haltedPicture) > 0, 'the frame drew nothing new');
  await ctrl(page, 'F');
  await sleep(400);
  assert.equal((await counters(page)).presents, stepped.presents + 1, 'Ctrl+F did not advance one frame');

  // A grayed line does nothing; Logging gets its mark.
  await chooseMenu(page, CMD.GRAYED);
  await chooseMenu(page, CMD.LOGGING);
  assert.equal(await page.$eval(`#menu li[data-id="${CMD.LOGGING}"] .mark`, (m) => m.textContent), '✓');

  await chooseMenu(page, CMD.ANIMATE);
  const running = await counters(page);
  await sleep(1000);
  assert.ok((await counters(page)).presents - running.presents >= 5, 'Animate did not start the frames again');
  await page.close();
});

test('the sound plays once the page has had a click, and the Run menu and Ctrl+S switch it', { timeout: TEST_MS }, async () => {
  const page = await openPage(`time=${TIME}`);
  const state = () => page.evaluate(() => Module.zk.audioState());
  // Headless Chromium lets a page play at once; a desktop browser waits for this click.
  assert.notEqual(await state(), 'none', 'the page opened no sound output');
  await click(page, 300, 250);
  await page.waitForFunction(() => Module.zk.audioState() === 'running', { timeout: WAIT_MS });
  const sound = `#menu li[data-id="${CMD.SOUND}"]`;
  const checked = () => page.$eval(sound, (item) => item.getAttribute('aria-checked'));
  assert.equal(await checked(), 'true', 'Sound is not checked at the start');
  await chooseMenu(page, CMD.SOUND);
  await page.waitForFunction((s) => document.querySelector(s).getAttribute('aria-checked') === 'false', { timeout: WAIT_MS }, sound);
  await ctrl(page, 'S');
  await page.waitForFunction((s) => document.querySelector(s).getAttribute('aria-checked') === 'true', { timeout: WAIT_MS }, sound);
  await page.close();
});

test("the page's close button and Quit's moved accelerator Ctrl+E end the program", { timeout: TEST_MS }, async () => {
  const close = async (page) => {
    await page.click('#close');
    await page.click('#end-game');
  };
  for (const quit of [close, (page) => ctrl(page, 'E')]) {
    const page = await openPage(`time=${TIME}`);
    await quit(page);
    await page.waitForFunction(() => Module.zk.ended, { timeout: WAIT_MS });
    assert.match(await page.$eval('#ended-line', (s) => s.textContent), /has ended/);
    await page.close();
  }
});

test('the kit example runs on its own page: clicks and keys reach it as the kit delivers them', { timeout: TEST_MS }, async () => {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(`${base}/example.html`);
  await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: WAIT_MS });
  await click(page, 400, 150); // kit (100, 100)
  await page.keyboard.press('KeyK');
  await page.waitForFunction(() => Module.zk.presents > 0);
  for (const end = Date.now() + WAIT_MS; Date.now() < end && lines.length < 2; ) await sleep(100);
  assert.deepEqual(lines.filter((line) => line.startsWith('event ')), ['event 1 at (100,100) key 0', 'event 2 at (0,0) key 107']);
  // The example leaves the text window shown: the panel holds the kit's messages.
  assert.equal(await page.$eval('#textpanel', (panel) => panel.hidden), false);
  const inked = await page.$eval('#text', (canvas) => {
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] < 128) ++count;
    return count;
  });
  assert.ok(inked > 100, 'the text panel shows no text');
  await page.close();
});

test('without WebAssembly, or when it fails to load, the page says so in one line', { timeout: TEST_MS }, async () => {
  const bare = await browser.newPage();
  await bare.evaluateOnNewDocument(() => {
    delete globalThis.WebAssembly;
  });
  await bare.goto(`${base}/`);
  assert.equal(await bare.$eval('#status', (s) => s.textContent),
    'This page needs WebAssembly, which this browser does not provide.');
  await bare.close();

  const broken = await browser.newPage();
  // A kept copy of the page would load instead of the network's.
  await broken.setBypassServiceWorker(true);
  await broken.setRequestInterception(true);
  broken.on('request', (request) => (request.url().endsWith('.wasm') ? request.abort() : request.continue()));
  await broken.goto(`${base}/`);
  await broken.waitForFunction(() => /could not start/.test(document.getElementById('status').textContent), { timeout: WAIT_MS });
  assert.equal(await broken.$eval('#status', (s) => s.hidden), false);
  assert.equal(await broken.$eval('#frame', (f) => f.hidden), true);
  await broken.close();
});

// The picture's box and the page's scroll room in the viewport as it now is.
const layout = (page) => page.evaluate(() => {
  const box = document.getElementById('graphics').getBoundingClientRect();
  const keys = document.getElementById('keys').getBoundingClientRect();
  return {
    left: box.left, top: box.top, width: box.width, bottom: box.bottom, right: box.right, keysBottom: keys.bottom,
    innerWidth: window.innerWidth, innerHeight: window.innerHeight,
    scrollRoom: document.scrollingElement.scrollHeight - window.innerHeight,
    overflow: getComputedStyle(document.body).overflow,
  };
});

test('by touch on a phone: the picture fits portrait and landscape, truck buttons type 1 to 4, the Run menu answers taps', { timeout: TEST_MS }, async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-web-touch-'));
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log('page error:', error.message));
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.goto(`${base}/?time=${TIME}`);
  await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: WAIT_MS });
  for (const [width, height] of [[390, 844], [844, 390]]) {
    await page.setViewport({ width, height, isMobile: true, hasTouch: true });
    await sleep(300);
    const shown = await layout(page);
    assert.ok(shown.left >= 0 && shown.right <= width, `${width} x ${height}: the picture is ${shown.width} wide at ${shown.left}`);
    assert.ok(shown.keysBottom <= height, `${width} x ${height}: the truck buttons end at ${shown.keysBottom}`);
    assert.ok(shown.width > 0.5 * Math.min(width, (height - 150) * 601 / 501), `${width} x ${height}: the picture is only ${shown.width} wide`);
    assert.equal(shown.overflow, 'hidden', 'the page scrolls while the game is played');
  }
  const labels = await page.$$eval('#keys button', (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(labels, ['Truck 1', 'Truck 2', 'Truck 3', 'Truck 4']);

  // Record Script from the Run menu by taps, a tap on each truck's button, and Record again.
  await page.tap('#menu-title');
  assert.equal(await page.$eval('#menu', (m) => m.hidden), false, 'a tap does not open the Run menu');
  await page.tap('#menu li[data-id="5"]');
  for (const truck of [2, 4, 1, 3]) {
    await page.tap(`#keys button[data-key="${truck}"]`);
    await sleep(200);
  }
  assert.equal(await page.$eval('#keys button[data-key="3"]', (b) => b.getAttribute('aria-pressed')), 'true');
  await page.tap('#menu-title');
  await page.tap('#menu li[data-id="5"]');
  await sleep(300);
  // On its side the phone has no room for the script bar: upright, it has.
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await (await page.createCDPSession()).send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  await page.click('#download');
  const script = path.join(work, 'VEXLO.SCR');
  for (const end = Date.now() + WAIT_MS; Date.now() < end && !fs.existsSync(script); ) await sleep(100);
  assert.ok(fs.existsSync(script), 'the page offered no VEXLO.SCR download');
  const keys = fs.readFileSync(script, 'latin1').trim().split('\n').filter((line) => !/^VEXLO_PERIODIC/.test(line));
  assert.deepEqual(keys, ['VEXLO_KBD(50);', 'VEXLO_KBD(52);', 'VEXLO_KBD(49);', 'VEXLO_KBD(51);'],
    'the taps did not reach the game as the keys 2, 4, 1, 3');
  await page.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test('the fullscreen button shows the picture as large as the screen allows, centred, and a hidden tab halts the game', { timeout: TEST_MS }, async () => {
  const page = await openPage(`time=${TIME}`);
  await page.setViewport({ width: 1920, height: 1080 });
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('frame'), { timeout: WAIT_MS });
  await sleep(300);
  const full = await layout(page);
  const stage = await page.$eval('#stage', (s) => ({ width: s.clientWidth, height: s.clientHeight }));
  const fit = Math.min(stage.width / 601, stage.height / 501);
  assert.ok(stage.height >= full.innerHeight - 120, `fullscreen leaves the picture only ${stage.height} of ${full.innerHeight}`);
  assert.ok(Math.abs(full.width - Math.floor(601 * fit)) <= 1, `fullscreen at ${full.innerWidth} x ${full.innerHeight}: ${full.width} wide, room for ${601 * fit}`);
  assert.ok(Math.abs(full.left - (full.innerWidth - full.width) / 2) <= 1, 'the fullscreen picture is not centred');
  // The Run menu is still within reach.
  await page.click('#menu-title');
  assert.equal(await page.$eval('#menu', (m) => m.hidden), false, 'no Run menu in fullscreen');
  await page.click('#menu-title');
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: WAIT_MS });

  // A click in the fullscreen picture lands on the kit point under it, as in the window.
  const example = await browser.newPage();
  const lines = [];
  example.on('console', (message) => lines.push(message.text()));
  await example.setViewport({ width: 1920, height: 1080 });
  await example.goto(`${base}/example.html`);
  await example.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: WAIT_MS });
  await example.click('#fullscreen');
  await example.waitForFunction(() => document.fullscreenElement !== null, { timeout: WAIT_MS });
  await sleep(300);
  await click(example, 400, 150); // kit (100, 100)
  await click(example, 0, 500); // kit (-300, -250)
  for (const end = Date.now() + WAIT_MS; Date.now() < end && lines.filter((line) => line.startsWith('event ')).length < 2; ) await sleep(100);
  assert.deepEqual(lines.filter((line) => line.startsWith('event ')).map((line) => line.replace(/^event \d+ /, '')),
    ['at (100,100) key 0', 'at (-300,-250) key 0']);
  await example.close();

  // The tab hidden: the game's animation halts (no frames), and runs again when it is shown.
  const visibility = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  await sleep(400); // a tick already pending is still delivered
  const halted = await counters(page);
  await sleep(1000);
  assert.equal((await counters(page)).presents, halted.presents, 'the game drew while its tab was hidden');
  await visibility(false);
  await sleep(1000);
  assert.ok((await counters(page)).presents - halted.presents >= 5, 'the game did not run again when its tab came back');
  await page.close();
});

test('a browser set to reduce motion, or ?arg=--reduce-flashing, gets the intro a click skips to the title', { timeout: TEST_MS }, async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-web-flashing-'));
  fs.writeFileSync(path.join(work, 'title.scr'), 'VEXLO_PERIODIC(120);\n');
  replayPicture(['--script', path.join(work, 'title.scr'), '--png', path.join(work, 'title.png')]);
  const title = readPng(path.join(work, 'title.png'));
  for (const setUp of ['reduced motion', 'arg']) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1300, height: 1200 });
    if (setUp === 'reduced motion') await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.goto(`${base}/?time=${TIME}${setUp === 'arg' ? '&arg=--reduce-flashing' : ''}`);
    await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: WAIT_MS });
    await click(page, 300, 250);
    // The title stands at once, not after the ten seconds of its intro.
    assert.ok(await waitForPicture(page, title.rgba, 3), `${setUp}: a click did not skip the intro`);
    await page.close();
  }
  const plain = await openPage(`time=${TIME}`);
  await click(plain, 300, 250);
  await sleep(2000);
  assert.ok(differingPixels(await picture(plain), title.rgba) > 0, 'without the setting a click skipped the intro');
  await plain.close();
  fs.rmSync(work, { recursive: true, force: true });
});
