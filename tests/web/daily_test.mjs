// The daily city in the page: ?daily (or ?arg=--daily) plays the city zanto-replay --daily draws
// for the same UTC day, and a page without it keeps the city of its own second.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { TIME, click, openPage, picture, readPng, replayPicture, until, untilPicture, startSession } from './fixture.mjs';

let session;
let served;
let browser;
let work;
let title;

before(async () => {
  session = await startSession('zk-web-daily-');
  ({ served, browser, work, title } = session);
});

after(() => session.stop());

// The lower city: its buildings stand still while the first aircraft cross the sky above them.
const CITY_ROWS = [320, 440];
const WIDTH = 601;
const city = (rgba) => rgba.subarray(CITY_ROWS[0] * WIDTH * 4, CITY_ROWS[1] * WIDTH * 4);
const sameCity = (a, b) => Buffer.compare(Buffer.from(city(a)), Buffer.from(city(b))) === 0;

// The first picture of a game started from the title, drawn headless.
function firstGamePicture(name, args) {
  const script = path.join(work, 'start.scr');
  fs.writeFileSync(script, 'VEXLO_PERIODIC(98);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(2);\n');
  const png = path.join(work, `${name}.png`);
  replayPicture(['--script', script, '--png', png, ...args]);
  return readPng(png).rgba;
}

test('?daily and ?arg=--daily start the day\'s city that zanto-replay --daily draws; a plain page keeps its own', { timeout: 180000 }, async () => {
  const daily = firstGamePicture('daily', ['--daily']);
  const plain = firstGamePicture('plain', []);
  assert.ok(!sameCity(daily, plain), 'the fixture does not tell the daily city from the second\'s');
  for (const [query, expected, what] of [
    [`time=${TIME}&daily`, daily, '?daily'],
    [`time=${TIME}&arg=--daily`, daily, '?arg=--daily'],
    // Another second of the same UTC day: the same city for every player that day.
    ['time=86000&daily', daily, '?daily later the same day'],
    [`time=${TIME}`, plain, 'a plain page'],
  ]) {
    const page = await openPage(browser, served.base, query);
    assert.ok(await untilPicture(page, title.rgba, 30), `${what}: the title never stood`);
    await click(page, 300, 360); // PLAY GAME
    assert.ok(await until(async () => sameCity(await picture(page), expected), 30), `${what}: the game's city is not the one zanto-replay draws`);
    await page.close();
  }
});
