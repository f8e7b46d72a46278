// What the page does while nothing happens: waiting for a key it sets no timer, and a change
// of the screen puts only the part that changed into the canvas, which still shows exactly
// signalscript's picture. The page's timers and canvas calls are counted by wrappers put in
// before any of its scripts run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openBrowser,
  openEdition,
  playSteps,
  putFiles,
  recordUploads,
  runSignalscript,
} from './harness.mjs';
import { readIndexedPng } from './png.mjs';

function countTimers() {
  window.timersSet = 0;
  const setTimer = window.setTimeout;
  window.setTimeout = function (...args) {
    ++window.timersSet;
    return setTimer.apply(this, args);
  };
}

const TickMs = 65536 / 1193.182;
const Message = { 'messaggi.1': 'e\r\n' };

// Seconds from the key that starts the phrase to its first tone, in signalscript.
function keyToDotSeconds() {
  const run = runSignalscript(
    'hi',
    'key Space\nuntil Termine trasmissioni\nkey 1\n' +
      'until Vuoi scegliere\nkey s\nuntil Quale vuoi\ntype 1\nkey Return\n' +
      'until Pronto a trasmettere\nwait 3\nscreen\nkey Space\nwait 5\ntones\n',
    Message,
  );
  run.remove();
  const pressed = Number(/^screen at ([0-9.]+)/m.exec(run.output)[1]);
  const tone = Number(/^tone at ([0-9.]+)/m.exec(run.output)[1]);
  return tone - pressed;
}

const Waits = [
  { what: 'the main menu', keys: [] },
  { what: 'a one-key option', keys: ['3'] },
  {
    what: 'the key that starts the phrase',
    keys: ['Enter', 'Enter', 'Enter', 'Enter', '1', 's', '1', 'Enter'],
  },
];

test('a wait for a key sets no timer, and the clock reads right when the key comes', async () => {
  const browser = await openBrowser();
  try {
    await browser.context.addInitScript(countTimers);
    const page = await openEdition(browser, 'hi');
    await putFiles(page, Message);
    await page.keyboard.press('Space');
    for (const wait of Waits) {
      for (const key of wait.keys) {
        await page.keyboard.press(key);
        await page.waitForTimeout(300);
      }
      await page.waitForTimeout(700);
      const before = await page.evaluate(() => window.timersSet);
      await page.waitForTimeout(3000);
      assert.equal(
        (await page.evaluate(() => window.timersSet)) - before,
        0,
        `timers set in 3 s at ${wait.what}`,
      );
    }
    // The phrase's one dot comes as long after the key that starts it as in signalscript,
    // after a wait of seconds without a tick.
    const pressedAt = await page.evaluate(() => performance.now());
    await page.keyboard.press('Space');
    await page.waitForFunction(() => Module.signalTones.length > 0, null, { timeout: 10000 });
    const due = await page.evaluate(() => Module.signalTones.at(-1).due);
    const expected = keyToDotSeconds() * 1000;
    assert.ok(
      Math.abs(due - pressedAt - expected) < 2 * TickMs,
      `the dot is due ${(due - pressedAt).toFixed(1)} ms after its key, signalscript's ` +
        `${expected.toFixed(1)} ms`,
    );
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});

// The bounds of the pixels in which two pictures differ.
function changedBounds(before, after) {
  let left = Infinity;
  let top = Infinity;
  let right = -1;
  let bottom = -1;
  for (let y = 0; y < after.height; ++y) {
    for (let x = 0; x < after.width; ++x) {
      const i = 4 * (y * after.width + x);
      if (
        before.rgba[i] !== after.rgba[i] ||
        before.rgba[i + 1] !== after.rgba[i + 1] ||
        before.rgba[i + 2] !== after.rgba[i + 2]
      ) {
        left = Math.min(left, x);
        right = Math.max(right, x);
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
      }
    }
  }
  return { x: left, y: top, width: right - left + 1, height: bottom - top + 1 };
}

function boundsOf(areas) {
  const left = Math.min(...areas.map((a) => a.x));
  const top = Math.min(...areas.map((a) => a.y));
  const right = Math.max(...areas.map((a) => a.x + a.width));
  const bottom = Math.max(...areas.map((a) => a.y + a.height));
  return { x: left, y: top, width: right - left, height: bottom - top };
}

const ToMenu = 'key Space\nuntil Termine trasmissioni\nwait 0.5\n';
const ToOptions = 'key 3\nuntil Suono\nwait 0.5\n';

for (const edition of ['hi', 'lo']) {
  test(`only the part of the screen that changed goes into the canvas (${edition})`, async () => {
    const shots = runSignalscript(
      edition,
      ToMenu + 'shot menu.png\n' + ToOptions + 'shot options.png\n',
    );
    let changed;
    try {
      changed = changedBounds(
        readIndexedPng(path.join(shots.directory, 'menu.png')),
        readIndexedPng(path.join(shots.directory, 'options.png')),
      );
    } finally {
      shots.remove();
    }
    let atMenu = 0;
    const steps = [
      {
        script: ToMenu,
        keys: ['Space'],
        shot: 'menu',
        atPage: async (page) => {
          atMenu = await page.evaluate(() => window.uploads.length);
          return atMenu;
        },
      },
      {
        script: ToOptions,
        keys: ['3'],
        shot: 'options',
        atPage: (page) => page.evaluate((from) => window.uploads.slice(from), atMenu),
      },
    ];
    const { problems, looks } = await playSteps(edition, {}, steps, {
      beforeLoad: [countTimers, recordUploads],
    });
    const uploads = looks[1];
    assert.ok(uploads.length > 0, 'the options screen went into the canvas');
    assert.deepEqual(
      boundsOf(uploads),
      changed,
      'the bounds of what went into the canvas, against those of what changed',
    );
    assert.deepEqual(problems, [], 'the browser console');
  });
}
