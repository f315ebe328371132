// Every size from a small phone to a 4K screen, upright and on its side: every control of the
// page on screen and big enough for a finger, nothing to scroll to, the picture as large as the
// room allows and sampled nearest-neighbour.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, openPage, servePage, until } from './fixture.mjs';

let served;
let browser;
let work;

before(async () => {
  served = await servePage();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-web-layout-'));
  browser = await launch(path.join(work, 'profile'));
});

after(async () => {
  await browser.close();
  await served.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

// width, height, a touch screen, the device's pixels per CSS pixel.
const SIZES = [
  [320, 480, true, 2], [480, 320, true, 2], [390, 844, true, 3], [844, 390, true, 3],
  [820, 1180, true, 2], [1180, 820, true, 2], [1920, 1080, false, 1], [3840, 2160, false, 1],
];

// The boxes of every shown control, the picture's and its stage's, and the scroll room.
const measure = (page) => page.evaluate(() => {
  const box = (element) => element.getBoundingClientRect().toJSON();
  const controls = [...document.querySelectorAll('button, input:not([type="file"]), [role="menuitem"]')]
    .filter((element) => element.getClientRects().length > 0)
    .map((element) => {
      const r = box(element);
      // What a finger at the control's centre would touch: the control, not something over it.
      const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { name: element.id || element.textContent, covered: !element.contains(top), ...r };
    });
  const canvas = document.getElementById('graphics');
  const stage = document.getElementById('stage');
  return {
    controls,
    picture: box(canvas),
    stage: { width: stage.clientWidth, height: stage.clientHeight },
    rendering: getComputedStyle(canvas).imageRendering,
    scrollWidth: document.scrollingElement.scrollWidth,
    scrollHeight: document.scrollingElement.scrollHeight,
    turn: getComputedStyle(document.getElementById('turn')).display !== 'none',
  };
});

for (const [width, height, touch, ratio] of SIZES) {
  test(`at ${width} x ${height}${touch ? ' by touch' : ''}: every control on screen and at least 44 px, no scrolling, the picture as large as fits`, { timeout: 60000 }, async () => {
    const viewport = { width, height, isMobile: touch, hasTouch: touch, deviceScaleFactor: ratio };
    const page = await openPage(browser, served.base, 'time=777', viewport);
    // Once the picture has taken the room the page gives it.
    await until(() => page.evaluate(() => document.getElementById('graphics').getBoundingClientRect().width > 0), 10);
    const shown = await measure(page);
    const names = shown.controls.map((c) => c.name);
    for (const id of ['menu-title', 'pause', 'fullscreen', 'download', 'load', 'close']) {
      assert.ok(names.includes(id), `no ${id} button at ${width} x ${height}: ${names}`);
    }
    assert.equal(names.filter((name) => /^Truck \d$/.test(name)).length, 4, 'not four truck buttons');
    for (const c of shown.controls) {
      assert.ok(c.left >= 0 && c.top >= 0 && c.right <= width + 0.5 && c.bottom <= height + 0.5,
        `${c.name} lies at ${c.left},${c.top} to ${c.right},${c.bottom}, off the ${width} x ${height} screen`);
      assert.ok(c.width >= 44 && c.height >= 44, `${c.name} is only ${c.width} x ${c.height}`);
      assert.ok(!c.covered, `${c.name} is covered`);
    }
    assert.ok(shown.scrollWidth <= width && shown.scrollHeight <= height,
      `the page scrolls: ${shown.scrollWidth} x ${shown.scrollHeight}`);
    const p = shown.picture;
    assert.ok(p.left >= 0 && p.top >= 0 && p.right <= width + 0.5 && p.bottom <= height + 0.5, 'the picture is off screen');
    const fit = Math.min(shown.stage.width / 601, shown.stage.height / 501);
    const scale = p.width / 601;
    assert.ok(scale <= fit + 1e-3 && scale >= 0.97 * fit, `the picture is at ${scale}, the room allows ${fit}`);
    // Layout keeps sizes in 64ths of a pixel.
    assert.ok(Math.abs(p.height - 501 * scale) < 0.05, `the picture is ${p.width} x ${p.height}, out of its proportions`);
    // Across, a whole number of device pixels: each column of the picture as sharp as can be.
    assert.ok(Math.abs(p.width * ratio - Math.round(p.width * ratio)) < 0.05, `${p.width * ratio} device pixels across`);
    if (fit * ratio >= 1 && Math.floor(fit * ratio) >= 0.97 * fit * ratio) {
      assert.ok(Math.abs(scale * ratio - Math.floor(fit * ratio)) < 1e-3, 'a whole factor fits but the picture is not at it');
    }
    assert.equal(shown.rendering, 'pixelated', 'the picture is scaled with blur');
    assert.equal(shown.turn, touch && height > width && width <= 700, 'the hint to turn the phone is wrong');
    // The Run menu opens with every line on screen.
    await page.click('#menu-title');
    const menu = await page.$eval('#menu', (m) => {
      const r = m.getBoundingClientRect();
      return { bottom: r.bottom, right: r.right, scroll: m.scrollHeight > m.clientHeight };
    });
    assert.ok(menu.right <= width && (menu.bottom <= height || menu.scroll), 'the Run menu runs off screen');
    await page.close();
  });
}

test('zoom is not switched off, and a shown text panel lies over the picture and folds away on a phone', { timeout: 60000 }, async () => {
  const viewport = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const game = await openPage(browser, served.base, 'time=777', viewport);
  const meta = await game.$eval('meta[name="viewport"]', (m) => m.content);
  assert.doesNotMatch(meta, /user-scalable\s*=\s*no|maximum-scale/, `the viewport switches zoom off: ${meta}`);
  const alone = await game.$eval('#graphics', (c) => c.getBoundingClientRect().toJSON());
  await game.close();
  // The kit example leaves its text window shown.
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(`${served.base}/example.html`);
  await page.waitForFunction(() => window.Module && Module.zk && Module.zk.firstFrameMs !== null, { timeout: 30000 });
  assert.equal(await page.$eval('#textpanel', (t) => t.hidden), false);
  const shown = await measure(page);
  assert.ok(shown.scrollWidth <= 390 && shown.scrollHeight <= 844, 'the text panel made the page scroll');
  assert.deepEqual(shown.controls.filter((c) => c.covered).map((c) => c.name), [], 'the text panel covers controls');
  assert.ok(Math.abs(shown.picture.width - alone.width) < 1, `the picture went from ${alone.width} to ${shown.picture.width} wide`);
  await page.tap('#fold');
  assert.equal(await page.$eval('#text', (t) => t.getClientRects().length), 0, 'the fold button did not fold the panel');
  const panel = await page.$eval('#textpanel', (t) => t.getBoundingClientRect().height);
  assert.ok(panel <= 60, `the folded panel is ${panel} px high`);
  await page.close();
});
