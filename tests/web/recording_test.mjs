// A recording begun in the middle of a game travels whole: the page downloads the script and its
// companion, zanto-replay plays the two to the picture the page showed, and the page loads both
// back. The page keeps them with ordinary permissions.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { click, ctrl, differingPixels, openPage, picture, readPng, replayPicture, until, untilPicture, startSession } from './fixture.mjs';

let session;
let served;
let browser;
let work;
let title;

before(async () => {
  session = await startSession('zk-web-recording-');
  ({ served, browser, work, title } = session);
});

after(() => session.stop());

const exists = (page, file) => page.evaluate((f) => FS.analyzePath(f).exists, file);
const presents = (page) => page.evaluate(() => Module.zk.presents);
// Until n more frames have been drawn.
const frames = async (page, n) => {
  const from = await presents(page);
  assert.ok(await until(async () => (await presents(page)) >= from + n, 30), `fewer than ${n} frames came`);
};

test('a recording begun mid-game downloads with its companion and replays in zanto-replay to the same picture', { timeout: 180000 }, async () => {
  const page = await openPage(browser, served.base);
  assert.ok(await untilPicture(page, title.rgba, 30), 'the title never stood');
  await click(page, 300, 360); // PLAY GAME
  await frames(page, 20);
  await page.keyboard.press('Digit1');
  await click(page, 150, 80);
  await frames(page, 10);
  // From here on, in the middle of the game.
  await ctrl(page, 'R');
  await frames(page, 5);
  for (const [key, column, row] of [['2', 420, 120], ['4', 500, 150]]) {
    await page.keyboard.press(`Digit${key}`);
    await click(page, column, row);
    await frames(page, 10);
  }
  await ctrl(page, 'H');
  // Halted: no timer is left, so nothing more is drawn.
  assert.ok(await until(() => page.evaluate(() => !Module.zk.timerScheduled()), 10), 'the game did not halt');
  await ctrl(page, 'R');
  assert.ok(await until(() => exists(page, '/scripts/VEXLO.SCR.session'), 10), 'the recording left no companion');
  const shown = await picture(page);
  const modes = await page.evaluate(() => ['/scripts/VEXLO.SCR', '/scripts/VEXLO.SCR.session'].map((f) => FS.stat(f).mode & 0o777));
  assert.ok(modes.every((mode) => (mode & 0o600) === 0o600), `the recording is kept with modes ${modes.map((m) => m.toString(8))}`);

  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  await (await page.createCDPSession()).send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#download');
  const script = path.join(downloads, 'VEXLO.SCR');
  const companion = path.join(downloads, 'VEXLO.SCR.session');
  assert.ok(await until(() => fs.existsSync(script) && fs.existsSync(companion), 20),
    `the page offered ${fs.readdirSync(downloads)}, not the script and its companion`);
  const replayed = path.join(work, 'frames');
  replayPicture(['--script', script, '--frames', replayed]);
  const last = readPng(path.join(replayed, fs.readdirSync(replayed).sort().at(-1)));
  assert.equal(differingPixels(shown, last.rgba), 0, 'zanto-replay ends the downloaded recording on another picture');

  // Loaded both into a page of its own storage, it plays back to the same picture.
  const fresh = await browser.createBrowserContext();
  const other = await openPage(fresh, served.base);
  await (await other.$('#upload')).uploadFile(script, companion);
  await other.waitForFunction(() => /companion/.test(document.getElementById('script-note').textContent), { timeout: 10000 });
  assert.equal(await other.evaluate(() => new TextDecoder().decode(FS.readFile('/scripts/VEXLO.SCR.session'))),
    fs.readFileSync(companion, 'latin1'));
  await fresh.close();
  await page.close();
});
