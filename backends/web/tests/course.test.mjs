// The course in the page: its canvas equals signalscript's shots of the course, a stored
// message's sine tones go on the audio clock as signalscript's tone log has them, and a
// learner's record survives a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openBrowser,
  openEdition,
  playSteps,
  putFiles,
  runSignalscript,
  waitForPicture,
} from './harness.mjs';
import { readIndexedPng } from './png.mjs';

const files = { 'messaggi.1': 'paris paris\r\n' };
const ToMenu = {
  script: 'key n\nuntil Il tuo nome\ntype Ada\nkey Return\nuntil 1. Lezione\n',
  keys: ['n', 'Shift+A', 'd', 'a', 'Enter'],
  pause: 150,
};
const typing = (text) => [...text].map((c) => (c === ' ' ? 'Space' : c));

// signalscript's tones: start and length in milliseconds, pitch, edge.
function loggedTones(output) {
  return output
    .split('\n')
    .filter((line) => line.startsWith('tone '))
    .map((line) => {
      const [, , , , start, , hertz, , , ms, , edge] = line.split(' ');
      return {
        start: Number(start) * 1000,
        hertz: Number(hertz),
        length: Number(ms),
        edge: Number(edge),
      };
    });
}

test("the course's canvas and tones agree with signalscript's", async () => {
  const steps = [
    { script: 'until Chi si allena?\n', shot: 'learners' },
    { ...ToMenu, shot: 'menu' },
    {
      script: 'key 3\nuntil Trasmissione finita within 60\ntones\n',
      keys: ['3'],
      settle: (page) =>
        page
          .waitForFunction(
            () => {
              const tones = Module.signalTones;
              const last = tones[27];
              return last && Module.signalSpeaker.context.currentTime > last.start + last.length;
            },
            null,
            { polling: 100, timeout: 40000 },
          )
          .catch((timeout) => timeout), // counted below
      within: 40000,
      shot: 'sent',
      atPage: (page) => page.evaluate(() => Module.signalTones.slice()),
    },
    {
      script: 'type paris paris\nkey Return\nuntil Risultato\n',
      keys: [...typing('paris paris'), 'Enter'],
      shot: 'result',
      atPage: (page) => page.evaluate(() => Array.from(Module.FS.readFile('/trainer/corso._41da'))),
    },
  ];
  const { problems, looks, output } = await playSteps('corso', files, steps);
  const [played, record] = looks;
  const logged = loggedTones(output);
  assert.equal(logged.length, 28, 'the tones of "paris paris" in signalscript');
  assert.equal(played.length, 28, 'the tones of "paris paris" in the page');
  played.forEach((tone, i) => {
    const start = (tone.programStart - played[0].programStart) * 1000;
    assert.ok(
      Math.abs(start - (logged[i].start - logged[0].start)) < 10.5,
      `tone ${i}: starts ${start} ms after the first, signalscript ${logged[i].start - logged[0].start}`,
    );
    assert.ok(
      Math.abs(tone.length * 1000 - logged[i].length) < 0.01,
      `tone ${i}: length ${tone.length * 1000} ms, signalscript ${logged[i].length}`,
    );
    assert.equal(tone.hertz, logged[i].hertz, `tone ${i}: pitch`);
    assert.equal(tone.wave, 'sine', `tone ${i}: a sine`);
    assert.equal(tone.edgeMs, logged[i].edge, `tone ${i}: its edge`);
    assert.equal(tone.start, tone.scheduled, `tone ${i}: started when it was due`);
  });
  const text = Buffer.from(record).toString('latin1');
  assert.match(text, /^lezione 1$/m, 'the record');
  assert.match(text, /messaggio/, 'the session in the record');
  assert.deepEqual(problems, [], 'the browser console');
});

test("a learner's record survives a reload", async () => {
  const browser = await openBrowser();
  try {
    let page = await openEdition(browser, 'corso');
    for (const key of ToMenu.keys) {
      await page.keyboard.press(key);
      await page.waitForTimeout(150);
    }
    await page.waitForFunction(() => Module.FS.readdir('/trainer').includes('corso._41da'));
    const saved = await page.evaluate(() => Array.from(Module.FS.readFile('/trainer/corso._41da')));
    await page.reload();
    page = await openEdition(browser, 'corso', page);
    const after = await page.evaluate(
      () =>
        Module.FS.readdir('/trainer').includes('corso._41da') &&
        Array.from(Module.FS.readFile('/trainer/corso._41da')),
    );
    assert.deepEqual(after, saved, 'the record after the reload');
    assert.deepEqual(
      await page.$$eval('#course-file-list li .name', (names) =>
        names.map((name) => name.textContent),
      ),
      ['corso._41da'],
      'the panel lists it',
    );
    // The learner is in the list, as signalscript shows it with the same record.
    const shots = runSignalscript('corso', 'until Chi si allena?\nshot list.png\n', {
      'corso._41da': Buffer.from(saved),
    });
    const picture = readIndexedPng(path.join(shots.directory, 'list.png'));
    shots.remove();
    assert.equal((await waitForPicture(page, picture)).differing, 0, 'the list of learners');
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});

test('the straight key held with the mouse keys the sending coach', async () => {
  const browser = await openBrowser();
  try {
    const page = await openEdition(browser, 'corso');
    for (const key of [...ToMenu.keys, '6', '1', '5', 'Enter']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(150);
    }
    const area = await page.$('#straight-key');
    assert.ok(area && (await area.isVisible()), 'the key area is there');
    const box = await area.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    // "k" at 15 WPM: a dash, a dot and a dash of 240, 80 and 240 ms, 80 ms apart.
    for (const [held, gap] of [
      [240, 80],
      [80, 80],
      [240, 600],
    ]) {
      await page.mouse.down();
      await page.waitForTimeout(held);
      await page.mouse.up();
      await page.waitForTimeout(gap);
    }
    await page.focus('#canvas');
    await page.keyboard.press('Enter');
    await page.waitForFunction(
      () =>
        /invio/.test(new TextDecoder('latin1').decode(Module.FS.readFile('/trainer/corso._41da'))),
      null,
      { timeout: 10000 },
    );
    const record = await page.evaluate(() =>
      new TextDecoder('latin1').decode(Module.FS.readFile('/trainer/corso._41da')),
    );
    assert.match(record, /^invio .*testo k$/m, 'the sending in the record');
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});

// A badge test passed on the page puts its sheet in the panel; its print button opens the
// sheet's PDF, the very bytes the program wrote, in a new window of the browser's viewer.
test("the badge test's sheet opens from the panel to print", async () => {
  const browser = await openBrowser();
  try {
    const page = await openEdition(browser, 'corso');
    await putFiles(page, { 'messaggi.1': 'paris\r\n' });
    for (const key of [...ToMenu.keys, '5', '3', 'Enter', '6', 'Enter', ...typing('paris')]) {
      await page.keyboard.press(key);
      await page.waitForTimeout(150);
    }
    await page.keyboard.press('Enter');
    const sheet = 'prova._41da.pdf';
    const button = page.locator(`#course-file-list li[data-name="${sheet}"] button`, {
      hasText: 'Apri e stampa',
    });
    await button.waitFor({ state: 'visible', timeout: 20000 });
    const written = await page.evaluate(
      (name) => Array.from(Module.FS.readFile('/trainer/' + name)),
      sheet,
    );
    const opening = browser.context.waitForEvent('page');
    await button.click();
    const viewer = await opening;
    // The new window exists before it has gone to the sheet: its address comes a moment later.
    await viewer.waitForURL(/^blob:/, { timeout: 10000 });
    const url = viewer.url();
    assert.match(url, /^blob:/, 'the sheet opens from its bytes');
    const opened = await page.evaluate(
      async (address) => Array.from(new Uint8Array(await (await fetch(address)).arrayBuffer())),
      url,
    );
    assert.deepEqual(opened, written, 'the window shows the sheet the program wrote');
    const text = Buffer.from(opened).toString('latin1');
    assert.ok(text.startsWith('%PDF-1.4'), 'a PDF');
    for (const shown of [
      '(Ada) Tj',
      '(paris) Tj',
      '(100 % - SUPERATA) Tj',
      '(Prova di specialit\xe0',
    ]) {
      assert.ok(text.includes(shown), `the sheet shows ${shown}`);
    }
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});

// F1 in the middle of a message pauses it as a whole in the page too: no tone sounds while the
// alphabet card is open (the one it cut ends as it opens), and after it every element of the
// message is sent, the character it cut into once more at most.
test('the alphabet card pauses the sending, its sound with it', async () => {
  const browser = await openBrowser();
  try {
    const page = await openEdition(browser, 'corso');
    await putFiles(page, files);
    for (const key of [...ToMenu.keys, '3']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(150);
    }
    const audioNow = () => page.evaluate(() => Module.signalSpeaker.context.currentTime);
    await page.waitForFunction(() => Module.signalTones.length >= 5, null, { timeout: 20000 });
    await page.keyboard.press('F1');
    const opened = await audioNow();
    await page.waitForTimeout(2500);
    const closed = await audioNow();
    await page.keyboard.press('Space');
    // "paris paris": 28 elements, p the longest character with 4.
    await page.waitForFunction(
      (since) =>
        Module.signalTones.filter((tone) => tone.start >= since).length > 0 &&
        Module.signalTones.at(-1).start + Module.signalTones.at(-1).length <
          Module.signalSpeaker.context.currentTime,
      closed,
      { timeout: 40000, polling: 500 },
    );
    await page.waitForTimeout(3000);
    const tones = await page.evaluate(() => Module.signalTones);
    const Slack = 0.06; // from the key's press to the program's taking it
    let before = 0;
    let after = 0;
    for (const tone of tones) {
      const end = tone.start + tone.length;
      assert.ok(
        tone.length === 0 || end <= opened + Slack || tone.start >= closed,
        `a tone from ${tone.start} to ${end} while the card is open from ${opened} to ${closed}`,
      );
      if (tone.start >= closed) {
        after += 1;
      } else if (tone.length > 0) {
        before += 1; // begun before the card, the one it cut among them
      }
    }
    assert.ok(before > 0 && after > 0, `tones before (${before}) and after (${after}) the card`);
    assert.ok(before + after >= 28 && before + after <= 28 + 4, `${before} + ${after} elements`);
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});
