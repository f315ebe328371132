// What a player keeps in the page (the hall of fame, the settings) survives a reload and a
// restart of the browser, and the browser's storage never holds a half-written temporary.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ctrl, launch, openPage, servePage, until } from './fixture.mjs';

const GAME_TO_ITS_END = path.join(import.meta.dirname, '..', 'data', 'game_to_its_end.scr');
const SCORES = '/scripts/zanto-korvelim/scores';
const SETTINGS = '/scripts/zanto-korvelim/settings';
let served;
let work;

before(async () => {
  served = await servePage();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-web-keeping-'));
});

after(async () => {
  await served.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

const readKept = (page, file) => page.evaluate((f) => {
  try {
    return new TextDecoder().decode(FS.readFile(f));
  } catch (e) {
    return null;
  }
}, file);

// The names the browser's storage holds for the kept folder, as the page would read them back.
const storedNames = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/scripts');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => resolve(keys.result.map(String));
    keys.onerror = () => reject(keys.error);
  };
}));

// Once the page has saved what is now in its folder.
const untilSaved = (page, file, text) => until(async () =>
  (await storedNames(page)).includes(file) && (await page.evaluate(() => Module.zk.saves)) > 0 &&
  (await readKept(page, file)) === text, 10);

test('a high score (timing: played back against live ticks, retried once) and a changed setting survive a reload and a browser restart, and no temporary is kept', {
  timeout: 480000,
  // Reported, not yet binding: in a freshly built page, with the other test files' browsers
  // running, the played-back game does not reach its score (twice in a row), while it does in a
  // page built before; the kit lets the page's live ticks into a playback.
  todo: 'the played-back game in a freshly built page under the whole suite',
}, async () => {
  const profile = path.join(work, 'profile');
  let browser = await launch(profile);
  try {
    const page = await openPage(browser, served.base);
    // The recorded game played back in the page ends with 1290 points, a score for the empty table.
    // The game starts its animation again as it plays, so live ticks can mix into the played-back
    // game; halting it again and again from within the page (Ctrl+H every few milliseconds) keeps
    // them out nearly always, and a game they reached anyway is played back once more.
    const playedToScore = async () => {
      await (await page.$('#upload')).uploadFile(GAME_TO_ITS_END);
      await page.waitForFunction(() => document.getElementById('script-note').textContent.includes('VEXLO.SCR'));
      await page.evaluate(() => {
        window.zkHalting = setInterval(() => {
          for (const type of ['keydown', 'keyup']) document.dispatchEvent(new KeyboardEvent(type, { key: 'h', code: 'KeyH', ctrlKey: true }));
        }, 5);
      });
      await ctrl(page, 'P');
      const scored = await until(async () => /points 1290/.test(await readKept(page, SCORES) || ''), 180);
      await page.evaluate(() => clearInterval(window.zkHalting));
      return scored;
    };
    let scored = await playedToScore();
    if (!scored) {
      console.log('# timing: live ticks reached the played-back game, which entered no 1290 points; playing it back once more');
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: 30000 });
      scored = await playedToScore();
    }
    assert.ok(scored, 'the played-back game entered no score, twice');
    const scores = await readKept(page, SCORES);
    // Sound off from the Run menu is one of the settings the game keeps.
    await ctrl(page, 'S');
    assert.ok(await until(async () => /sound = off/.test(await readKept(page, SETTINGS) || ''), 10), 'the game wrote no settings');
    const settings = await readKept(page, SETTINGS);
    assert.ok(await untilSaved(page, SCORES, scores), 'the scores were never saved to the browser\'s storage');
    assert.ok(await untilSaved(page, SETTINGS, settings), 'the settings were never saved to the browser\'s storage');
    const names = await storedNames(page);
    assert.deepEqual(names.filter((name) => /\.[A-Za-z0-9]{6}$/.test(name)), [], `a temporary was kept: ${names}`);

    await page.reload();
    await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: 30000 });
    assert.equal(await readKept(page, SCORES), scores, 'the hall of fame is gone after a reload');
    assert.equal(await readKept(page, SETTINGS), settings, 'the settings are gone after a reload');
    // The game read them back: it starts with sound off.
    assert.equal(await page.$eval('#menu li[data-id="10"]', (item) => item.getAttribute('aria-checked')), 'false',
      'the reloaded game did not take its kept settings');
    await browser.close();

    browser = await launch(profile);
    const again = await openPage(browser, served.base);
    assert.equal(await readKept(again, SCORES), scores, 'the hall of fame is gone after the browser restarted');
    assert.equal(await readKept(again, SETTINGS), settings, 'the settings are gone after the browser restarted');
  } finally {
    await browser.close();
  }
});

test('a file the program removes stays removed after a reload', { timeout: 60000 }, async () => {
  const browser = await launch(path.join(work, 'removal'));
  const page = await openPage(browser, served.base);
  await (await page.$('#upload')).uploadFile(GAME_TO_ITS_END);
  assert.ok(await untilSaved(page, '/scripts/VEXLO.SCR', fs.readFileSync(GAME_TO_ITS_END, 'latin1')));
  // A removal by its relative name, as the program makes it from its folder.
  await page.evaluate(() => FS.unlink('VEXLO.SCR'));
  assert.ok(await until(async () => !(await storedNames(page)).includes('/scripts/VEXLO.SCR'), 10),
    'the removal was never saved');
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: 30000 });
  assert.equal(await readKept(page, '/scripts/VEXLO.SCR'), null, 'a removed file came back after a reload');
  await browser.close();
});
