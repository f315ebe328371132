// A page with nothing moving (the standing title, a halted game) puts nothing on its canvases
// and keeps the main thread nearly idle, while the title's ticks still arrive.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { TIME, ctrl, started, untilPicture, startSession } from './fixture.mjs';

let session;
let served;
let browser;
let work;
let title;

before(async () => {
  session = await startSession('zk-web-still-');
  ({ served, browser, work, title } = session);
});

after(() => session.stop());

// The page with every timer callback of its own and of its libraries counted, before any of
// its scripts runs.
async function openCounted() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1300, height: 1200 });
  page.on('pageerror', (error) => console.log('page error:', error.message));
  await page.evaluateOnNewDocument(() => {
    window.timerCalls = 0;
    for (const name of ['setTimeout', 'setInterval']) {
      const original = window[name];
      window[name] = (callback, ...rest) => original((...args) => {
        window.timerCalls++;
        return typeof callback === 'function' ? callback(...args) : undefined;
      }, ...rest);
    }
  });
  await page.goto(`${served.base}/?time=${TIME}`);
  await started(page);
  return page;
}

const counters = (page) =>
  page.evaluate(() => ({ wakeups: Module.zk.wakeups, canvasPuts: Module.zk.canvasPuts, timerCalls: window.timerCalls }));

// Main-thread task and script time, in ms, from Chromium's own accounting.
async function threadMs(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  const value = (name) => metrics.find((metric) => metric.name === name).value * 1000;
  return { task: value('TaskDuration'), script: value('ScriptDuration') };
}

// Over a few seconds of the still page: canvas puts, wakeups, timer calls, and main-thread ms
// per second (logged: time on a shared machine bounds nothing; bench/web_still measures it).
async function still(page, seconds = 3) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const fromCounters = await counters(page);
  const fromMs = await threadMs(session);
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const toMs = await threadMs(session);
  const toCounters = await counters(page);
  const elapsed = (Date.now() - start) / 1000;
  await session.detach();
  return {
    canvasPuts: toCounters.canvasPuts - fromCounters.canvasPuts,
    wakeups: toCounters.wakeups - fromCounters.wakeups,
    timerCalls: toCounters.timerCalls - fromCounters.timerCalls,
    taskMsPerSecond: (toMs.task - fromMs.task) / elapsed,
    scriptMsPerSecond: (toMs.script - fromMs.script) / elapsed,
    elapsed,
  };
}

test('the still title puts nothing on the canvas while its ticks keep arriving', { timeout: 90000 }, async () => {
  const page = await openCounted();
  assert.ok(await untilPicture(page, title.rgba, 30), 'the title never stood');
  const measured = await still(page);
  console.log('still title:', JSON.stringify(measured));
  assert.equal(measured.canvasPuts, 0, 'the still title put pixels on the canvas');
  // The title takes its 50 ms ticks; a loaded machine may deliver fewer, never none.
  assert.ok(measured.wakeups > 0, 'the title stopped taking its ticks');
  // Nothing but the ticks wakes the page (a timer firing early may wake it once more).
  assert.ok(measured.timerCalls <= measured.wakeups * 1.2 + 2, `${measured.timerCalls} timer calls for ${measured.wakeups} ticks`);
  assert.ok(await untilPicture(page, title.rgba, 5), 'the title changed while still');
  await page.close();
});

test('a halted game puts nothing on the canvas and its page never wakes', { timeout: 90000 }, async () => {
  const page = await openCounted();
  assert.ok(await untilPicture(page, title.rgba, 30), 'the title never stood');
  await ctrl(page, 'H');
  await page.waitForFunction(() => !Module.zk.timerScheduled(), { timeout: 10000 });
  const measured = await still(page);
  console.log('halted title:', JSON.stringify(measured));
  assert.equal(measured.canvasPuts, 0, 'the halted page put pixels on the canvas');
  assert.equal(measured.wakeups, 0, 'the halted page woke');
  assert.equal(measured.timerCalls, 0, 'a timer ran on the halted page');
  await page.close();
});
