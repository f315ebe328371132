// However the game ends (its title's QUIT, File > Quit, the Run menu's Quit, the page's close
// button), the page says so and offers one button to play again; the close button asks first.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { click, ctrl, openPage, untilPicture, until, startSession } from './fixture.mjs';

let session;
let served;
let browser;
let work;
let title;

before(async () => {
  session = await startSession('zk-web-ending-');
  ({ served, browser, work, title } = session);
});

after(() => session.stop());

const shownEnd = async (page) => {
  await page.waitForFunction(() => Module.zk.ended && !document.getElementById('ended').hidden, { timeout: 10000 });
  return page.$eval('#ended-line', (line) => line.textContent);
};

// Picture pixels of the game's buttons: kit (x, y) is column x + 300, row 250 - y.
const ENDINGS = [
  ['the title\'s QUIT', async (page) => {
    assert.ok(await untilPicture(page, title.rgba, 30), 'the title never stood');
    await click(page, 300, 390);
  }],
  ['File > Quit in the game', async (page) => {
    assert.ok(await untilPicture(page, title.rgba, 30), 'the title never stood');
    await click(page, 300, 360); // PLAY GAME
    // The File menu opens once the game's menu bar answers; then its Quit.
    assert.ok(await until(async () => {
      await click(page, 103, 12);
      await click(page, 103, 63);
      return page.evaluate(() => Module.zk.ended);
    }, 30), 'File > Quit did not end the game');
  }],
  ['the Run menu\'s Quit (Ctrl+E)', (page) => ctrl(page, 'E')],
  ['the close button, confirmed', async (page) => {
    await page.click('#close');
    await page.click('#end-game');
  }],
];

for (const [how, end] of ENDINGS) {
  test(`ending by ${how}: the page says the game has ended and Play again starts it anew`, { timeout: 90000 }, async () => {
    const page = await openPage(browser, served.base);
    await end(page);
    assert.equal(await shownEnd(page), 'Zanto Korvelim has ended.');
    const again = await page.$$eval('#ended button', (buttons) => buttons.map((b) => b.textContent));
    assert.deepEqual(again, ['Play again']);
    await page.click('#again');
    await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null && !Module.zk.ended, { timeout: 30000 });
    assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
    await page.close();
  });
}

test('the close button asks before it ends a game, and Keep playing goes on with it', { timeout: 60000 }, async () => {
  const page = await openPage(browser, served.base);
  await page.click('#close');
  assert.equal(await page.$eval('#confirm-close', (c) => c.hidden), false, 'the close button did not ask');
  const before = await page.evaluate(() => Module.zk.presents);
  await page.click('#keep-playing');
  assert.equal(await page.$eval('#confirm-close', (c) => c.hidden), true);
  assert.ok(await until(() => page.evaluate((n) => Module.zk.presents > n + 5, before), 10), 'the game stopped');
  assert.equal(await page.evaluate(() => Module.zk.ended), false, 'Keep playing ended the game');
  // The close and fullscreen buttons are not neighbours a finger could confuse.
  const boxes = await page.evaluate(() => ['close', 'fullscreen'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
  const gap = Math.max(boxes[1].left - boxes[0].right, boxes[0].left - boxes[1].right, boxes[1].top - boxes[0].bottom, boxes[0].top - boxes[1].bottom);
  assert.ok(gap >= 44, `close and fullscreen stand ${gap} px apart`);
  await page.close();
});
