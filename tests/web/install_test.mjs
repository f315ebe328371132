// The game's page installs as an app and plays offline after one visit: a manifest Chromium
// takes, the kit-drawn icons and favicon, the tab named after the game, a service worker that
// keeps the page and takes a new build only at the next start; the screen stays on in a game.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, openPage, pageDir, servePage, started, until } from './fixture.mjs';

let served;
let browser;
let work;

before(async () => {
  served = await servePage();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zk-web-install-'));
  browser = await launch(path.join(work, 'profile'));
});

after(async () => {
  await browser.close();
  await served.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

// Once the service worker has kept the page's files and controls the page.
const untilKept = (page) => until(() => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return registration !== undefined && registration.active !== null && registration.active.state === 'activated';
}), 30);

test('the manifest makes the page installable, with its name, icons and favicon, and the tab says the game', { timeout: 60000 }, async () => {
  // Installing is for the browser's own profile, not a private window.
  const page = await openPage(browser, served.base);
  assert.equal(await page.title(), 'Zanto Korvelim');
  const session = await page.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest has errors');
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.name, 'Zanto Korvelim');
  assert.equal(parsed.display, 'fullscreen');
  assert.equal(parsed.orientation, 'landscape');
  for (const icon of parsed.icons) {
    const size = Number(icon.sizes.split('x')[0]);
    const png = fs.readFileSync(path.join(pageDir, icon.src));
    // A PNG of the size it claims (the width and height in its header).
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `${icon.src} is not ${icon.sizes}`);
  }
  assert.ok(await until(async () => {
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    return installabilityErrors.length === 0;
  }, 30), `Chromium does not take the page as installable: ${JSON.stringify((await session.send('Page.getInstallabilityErrors')).installabilityErrors)}`);
  const favicon = await page.$eval('link[rel="icon"]', (link) => link.href);
  const response = await fetch(favicon);
  assert.equal(response.status, 200, 'no favicon');
  await page.close();
});

test('after one visit the page plays offline, and a new build waits for the next start', { timeout: 120000 }, async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, served.base);
  assert.ok(await untilKept(page), 'the service worker never kept the page');

  served.offline = true;
  try {
    await page.reload();
    await started(page);
    const again = await context.newPage();
    await again.goto(`${served.base}/?time=777&arg=--mute`);
    await started(again);
    await again.close();
  } finally {
    served.offline = false;
  }
  const buildOf = (p) => p.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('zk-page-')));
  const first = await buildOf(page);
  assert.equal(first.length, 1);

  // Another build appears while a game is played: it is fetched and waits; this page keeps its own.
  const worker = fs.readFileSync(path.join(pageDir, 'service_worker.js'), 'utf8');
  served.replaced['service_worker.js'] = worker.replace(/const BUILD = '[^']*'/, "const BUILD = 'next'");
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  assert.ok(await until(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null), 30),
    'the new build was never fetched');
  assert.equal(await page.evaluate(() => Module.zk.ended), false);
  assert.ok((await buildOf(page)).includes(first[0]), 'the running game lost its build');
  await page.close();
  // The next start has the new build.
  const next = await openPage(context, served.base);
  assert.ok(await until(async () => JSON.stringify(await buildOf(next)) === JSON.stringify(['zk-page-next']), 30),
    `the next start kept ${await buildOf(next)}`);
  await context.close();
  delete served.replaced['service_worker.js'];
});

test('the screen stays on while the game runs, again after the tab returns, and is let go when it ends', { timeout: 60000 }, async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, served.base);
  assert.ok(await until(() => page.evaluate(() => Module.zk.screenHeld()), 10), 'the page holds no screen lock');
  // The browser lets the lock go with a hidden tab; shown again, the page takes it again.
  await page.evaluate(() => Module.zk.releaseScreen());
  assert.ok(await until(() => page.evaluate(() => !Module.zk.screenHeld()), 10));
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  assert.ok(await until(() => page.evaluate(() => Module.zk.screenHeld()), 10), 'the lock was not taken again when the tab came back');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyE');
  await page.keyboard.up('Control');
  assert.ok(await until(() => page.evaluate(() => Module.zk.ended && !Module.zk.screenHeld()), 10), 'the lock outlived the game');
  await context.close();
});
