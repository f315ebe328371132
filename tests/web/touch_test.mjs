// The game by touch: a tap fires where the finger lands, at once; a sliding finger fires once; a
// second finger fires while the first holds a truck's button; the pause button types P; the
// title's PLAY GAME answers a tap. What touch records is the classic script's lines.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { ctrl, openPage, picture, pointOf, untilPicture, until, differingPixels, startSession } from './fixture.mjs';

let session;
let served;
let browser;
let work;
let title;

before(async () => {
  session = await startSession('zk-web-touch-');
  ({ served, browser, work, title } = session);
});

after(() => session.stop());

const PHONE = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// The lines of the recording so far, but for its ticks.
const recorded = (page) => page.evaluate(() => {
  try {
    return new TextDecoder().decode(FS.readFile('/scripts/VEXLO.SCR')).split('\n').filter((line) => line && !/^VEXLO_PERIODIC/.test(line));
  } catch (e) {
    return [];
  }
});
const untilRecorded = async (page, lines) => {
  let got = [];
  const ok = await until(async () => {
    got = await recorded(page);
    return got.length >= lines.length;
  }, 15);
  assert.ok(ok, `the recording holds ${JSON.stringify(got)}, not ${JSON.stringify(lines)}`);
  assert.deepEqual(got, lines);
};

// Fingers by the browser's own touch input: each point is [id, x, y].
const touch = (session, type, points) => session.send('Input.dispatchTouchEvent', {
  type, touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
});
const centreOf = async (page, selector) => {
  const box = await (await page.$(selector)).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
};

test('a finger fires at touch-down, a sliding one once, a second one while the first holds a truck, and pause types P', { timeout: 90000 }, async () => {
  const page = await openPage(browser, served.base, 'time=777', PHONE);
  const session = await page.createCDPSession();
  await ctrl(page, 'R');
  // Kit point (x, y) is picture pixel (x + 300, 250 - y).
  const sky = await pointOf(page, 150, 80);
  await touch(session, 'touchStart', [[1, sky.x, sky.y]]);
  // Fired before the finger lifts.
  await untilRecorded(page, ['VEXLO_MOUSE(-150, 170);']);
  await touch(session, 'touchEnd', []);

  // A finger that slides 25 px fires once, where it landed.
  const slide = await pointOf(page, 400, 100);
  await touch(session, 'touchStart', [[2, slide.x, slide.y]]);
  for (let step = 1; step <= 5; ++step) await touch(session, 'touchMove', [[2, slide.x + 5 * step, slide.y]]);
  await touch(session, 'touchEnd', []);
  await untilRecorded(page, ['VEXLO_MOUSE(-150, 170);', 'VEXLO_MOUSE(100, 150);']);

  // Truck 2 held by one thumb, the sky tapped by the other.
  const [tx, ty] = await centreOf(page, '#keys button[data-key="2"]');
  const other = await pointOf(page, 500, 60);
  await touch(session, 'touchStart', [[3, tx, ty]]);
  await touch(session, 'touchStart', [[3, tx, ty], [4, other.x, other.y]]);
  await touch(session, 'touchEnd', [[3, tx, ty]]);
  await touch(session, 'touchEnd', []);
  await untilRecorded(page, ['VEXLO_MOUSE(-150, 170);', 'VEXLO_MOUSE(100, 150);', 'VEXLO_KBD(50);', 'VEXLO_MOUSE(200, 190);']);

  // The pause button types the game's P, and leaves the chosen truck marked.
  await page.tap('#pause');
  await untilRecorded(page, ['VEXLO_MOUSE(-150, 170);', 'VEXLO_MOUSE(100, 150);', 'VEXLO_KBD(50);', 'VEXLO_MOUSE(200, 190);', 'VEXLO_KBD(112);']);
  assert.equal(await page.$eval('#keys button[data-key="2"]', (b) => b.getAttribute('aria-pressed')), 'true');
  await ctrl(page, 'R');
  const all = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/scripts/VEXLO.SCR')).trim().split('\n'));
  assert.deepEqual(all.filter((line) => !/^VEXLO_(PERIODIC|MOUSE|KBD)\(-?\d+(, -?\d+)?\);$/.test(line)), [],
    'touch recorded lines a classic script has not');
  await page.close();
});

test("a tap on the title's PLAY GAME starts the game as a click does", { timeout: 90000 }, async () => {
  const page = await openPage(browser, served.base, 'time=777', PHONE);
  assert.ok(await untilPicture(page, title.rgba, 30), 'the title never stood');
  const play = await pointOf(page, 300, 360);
  await page.touchscreen.tap(play.x, play.y);
  assert.ok(await until(async () => differingPixels(await picture(page), title.rgba) > 50000, 15),
    'the tap on PLAY GAME did not start the game');
  await page.close();
});
