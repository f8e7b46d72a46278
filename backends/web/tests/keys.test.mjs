// Keys typed into the page reach the program with their characters and scan codes: the
// options screen takes its answers, F1 shows the card, a digit changes the speed in the
// middle of a phrase, and "." and "-" are keyed and decoded. After each step the canvas is
// what signalscript shows after the same keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openBrowser,
  openEdition,
  playSteps,
  runSignalscript,
  waitForPicture,
} from './harness.mjs';
import { readIndexedPng } from './png.mjs';

const files = { 'messaggi.1': 'sos\r\n' };

function steps(edition) {
  const hi = edition === 'hi';
  return [
    { script: 'key Space\nuntil Termine trasmissioni\n', keys: ['Space'], shot: 'menu' },
    // Sound off, transcription off, speed 3 (and day kept): one key each.
    {
      script:
        'key 3\nuntil Suono\nkey 0\nuntil Trascrizione\nkey 0\nuntil Velocita\nkey 3\n' +
        (hi ? 'until diurna\nkey Return\n' : '') +
        'until Termine trasmissioni\nwait 0.5\n',
      keys: ['3', '0', '0', '3', ...(hi ? ['Enter'] : [])],
      pause: 400,
      shot: 'options-taken',
    },
    // The options screen again, showing the new values; Return keeps each.
    { script: 'key 3\nuntil Suono\nwait 0.5\n', keys: ['3'], shot: 'options-shown' },
    {
      script:
        'key Return\nuntil Trascrizione\nkey Return\nuntil Velocita\nkey Return\n' +
        (hi ? 'until diurna\nkey Return\n' : '') +
        'until Termine trasmissioni\nwait 0.5\n',
      keys: hi ? ['Enter', 'Enter', 'Enter', 'Enter'] : ['Enter', 'Enter', 'Enter'],
      pause: 400,
      shot: 'options-kept',
    },
    { script: 'key F1\nuntil Batti un tasto\n', keys: ['F1'], shot: 'card' },
    {
      script: hi ? 'key Space\nwait 0.5\n' : 'key Space\nuntil continuare\nkey Space\nwait 0.5\n',
      keys: hi ? ['Space'] : ['Space', 'Space'],
      pause: 300,
      shot: 'card-closed',
    },
    // Message 1 at speed 3, and 9 pressed while it is sent.
    {
      script:
        'key 1\nuntil Vuoi scegliere\nkey s\nuntil Quale vuoi\ntype 1\nkey Return\n' +
        'until Pronto a trasmettere\nkey Space\nwait 1\nkey 9\nuntil rispondere\n',
      keys: ['1', 's', '1', 'Enter', 'Space'],
      pause: 300,
    },
    { script: '', keys: ['9'], shot: 'phrase-sent', within: 20000 },
    // The keying screen, and ".-." and Return typed at once, before any character gap can
    // pass: an "r", whatever the timing.
    {
      script: 'key Space . - . Return\nuntil Vuoi sapere\n',
      keys: ['Space', '.', '-', '.', 'Enter'],
      together: true,
      shot: 'keyed',
    },
    { script: 'key s\nuntil continuare\n', keys: ['s'], shot: 'decoded' },
  ];
}

for (const edition of ['hi', 'lo']) {
  test(`keys typed into the page reach the program (${edition})`, async () => {
    const { problems } = await playSteps(edition, files, steps(edition));
    assert.deepEqual(problems, [], 'the browser console');
  });
}

test("the browser keeps none of the program's keys, and Alt+Enter is full screen", async () => {
  const browser = await openBrowser();
  try {
    const page = await openEdition(browser, 'hi');
    await page.evaluate(() => {
      window.keptByBrowser = [];
      window.addEventListener('keydown', (event) => {
        if (!event.defaultPrevented) {
          window.keptByBrowser.push(event.code);
        }
      });
    });
    const programKeys = [
      'F1',
      'Tab',
      'Backspace',
      'Space',
      'Digit1',
      'Digit9',
      'Escape',
      'ArrowUp',
      'ArrowDown',
      'ArrowLeft',
      'ArrowRight',
      'Period',
      'Minus',
      'Enter',
      'KeyP',
    ];
    for (const key of programKeys) {
      await page.keyboard.press(key);
    }
    await page.keyboard.press('F5'); // the browser's own, left to it
    assert.deepEqual(await page.evaluate(() => window.keptByBrowser), ['F5']);
    await page.reload();
    await openEdition(browser, 'hi', page);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    // Any key the program took would end the title page and show the menu.
    const shots = runSignalscript('hi', 'key Space\nuntil Termine trasmissioni\nshot menu.png\n');
    const menu = readIndexedPng(path.join(shots.directory, 'menu.png'));
    shots.remove();
    assert.notEqual(
      (await waitForPicture(page, menu, 1500)).differing,
      0,
      'Alt+Enter ended the title',
    );
    await page.keyboard.press('Space');
    assert.equal((await waitForPicture(page, menu)).differing, 0, 'a key ends the title');
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});

test('the key line names the keys of the edition shown', async () => {
  const cases = [
    { edition: 'hi', shown: /ripete la frase/, notShown: /voci del menu/ },
    { edition: 'lo', shown: /ripete la frase/, notShown: /voci del menu/ },
    { edition: 'corso', shown: /voci del menu.*Spazio/s, notShown: /ripete la frase/ },
  ];
  const browser = await openBrowser();
  try {
    for (const { edition, shown, notShown } of cases) {
      const page = await openEdition(browser, edition);
      const line = await page.locator('#keys').innerText();
      assert.match(line, shown, edition);
      assert.doesNotMatch(line, notShown, edition);
      assert.match(line, /Alt\s*\+\s*Invio\s*schermo intero/, edition);
    }
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});
