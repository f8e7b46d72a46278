// A phone and a tablet, by touch alone: the on-screen keys take the program past the title
// page and through every entry of the menu, a message is added through the text field, sent
// and answered with "." and "-", and the screen fills the width. After each step the
// program's canvas is what signalscript shows after the same keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  openBrowser,
  openEdition,
  playSteps,
  tapKey,
  Phone,
  Tablet,
  sideways,
} from './harness.mjs';

// Sound only after a touch, as on a phone.
const TouchOnlySound = ['--autoplay-policy=document-user-activation-required'];

const files = { 'messaggi.1': 'a\r\n' };

// Where each shown thing lies on the page, in CSS pixels.
const boxOf = (page, selector) => page.locator(selector).boundingBox();

function steps(edition) {
  const hi = edition === 'hi';
  return [
    {
      script: 'key Space\nuntil Termine trasmissioni\n',
      taps: ['Space'],
      shot: 'menu',
      atPage: async (page) => ({
        sound: await page.locator('#sound').getAttribute('class'),
        canvas: await boxOf(page, '#canvas'),
        view: await boxOf(page, '#view'),
        keys: await page.locator('.touch-key').evaluateAll((keys) =>
          keys.map((key) => ({
            code: key.dataset.code,
            ...key.getBoundingClientRect().toJSON(),
          })),
        ),
      }),
    },
    // Sound off, transcription kept, speed 1: the slowest, so that taps come well within a
    // character's gap.
    {
      script:
        'key 3\nuntil Suono\nkey 0\nuntil Trascrizione\nkey Return\nuntil Velocita\nkey 1\n' +
        (hi ? 'until diurna\nkey Return\n' : '') +
        'until Termine trasmissioni\nwait 0.5\n',
      taps: ['Digit3', 'Digit0', 'Enter', 'Digit1', ...(hi ? ['Enter'] : [])],
      pause: 400,
      shot: 'options',
    },
    { script: 'key F1\nuntil Batti un tasto\n', taps: ['F1'], shot: 'card' },
    {
      script: hi ? 'key Space\nwait 0.5\n' : 'key Space\nuntil continuare\nkey Space\nwait 0.5\n',
      taps: hi ? ['Space'] : ['Space', 'Space'],
      pause: 400,
      shot: 'card-closed',
    },
    // The editor: a message of one phrase typed into the text field.
    {
      script: 'key 4\nuntil Aggiungi\nkey 1\nuntil Prego\n',
      taps: ['Digit4', 'Digit1'],
      pause: 400,
      shot: 'adding',
    },
    { script: 'type ciao\nkey Return\nwait 0.5\n', text: 'ciao', shot: 'phrase-typed' },
    {
      script: 'key Return\nuntil Aggiungi\nwait 0.5\n',
      text: '',
      shot: 'added',
      atPage: (page) =>
        page.evaluate(() =>
          Array.from(Module.FS.readFile(Module.signalFiles.directory + '/messaggi.2')),
        ),
    },
    { script: 'key 5\nuntil Termine trasmissioni\n', taps: ['Digit5'], shot: 'editor-left' },
    // Among you: each scout keys ".-" and says no to its decoding; then no second pass.
    {
      script: 'key 2\nuntil Scout\nkey . - Return\nuntil Vuoi sapere\n',
      taps: ['Digit2', 'Period', 'Minus', 'Enter'],
      pause: 100,
      shot: 'scout-1-keyed',
    },
    {
      script: 'key n\nuntil Scout\nkey - Return\nuntil Vuoi sapere\nkey s\nuntil continuare\n',
      taps: ['KeyN', 'Minus', 'Enter', 'KeyS'],
      pause: 400,
      shot: 'scout-2-decoded',
    },
    {
      script: 'key Space\nuntil Ancora\nkey n\nuntil Termine trasmissioni\n',
      taps: ['Space', 'KeyN'],
      pause: 400,
      shot: 'among-you-left',
    },
    // Me to you: message 1 ("a") chosen by number in the text field, sent, and answered with
    // ".-".
    {
      script: 'key 1\nuntil Vuoi scegliere\nkey s\nuntil Quale vuoi\n',
      taps: ['Digit1', 'KeyS'],
      pause: 400,
    },
    { script: 'type 1\nkey Return\nuntil Pronto a trasmettere\n', text: '1', shot: 'ready' },
    { script: 'key Space\nuntil rispondere\n', taps: ['Space'], shot: 'sent', within: 30000 },
    {
      script: 'key Space . - Return\nuntil Vuoi sapere\nkey s\nuntil continuare\n',
      taps: ['Space', 'Period', 'Minus', 'Enter', 'KeyS'],
      pause: 400,
      shot: 'answered',
    },
    {
      script: 'key Space\nuntil Fine trasmissione\nkey Space\nuntil Termine trasmissioni\n',
      taps: ['Space', 'Space'],
      pause: 400,
      shot: 'me-to-you-left',
    },
    {
      script: '',
      taps: ['Digit5'],
      atPage: async (page) => {
        await page.locator('#ended').waitFor({ state: 'visible', timeout: 5000 });
        return true;
      },
    },
  ];
}

const cases = [
  {
    name: 'a 390 x 844 phone',
    device: Phone,
    edition: 'hi',
    shot: process.env.SIGNAL_PHONE_SCREENSHOT,
  },
  { name: 'a 1024 x 768 tablet', device: Tablet, edition: 'lo' },
];

for (const { name, device, edition, shot } of cases) {
  test(`${name} is enough to train, by touch alone (${edition})`, async () => {
    const screenshot = shot ? { shot: 'menu', file: shot } : undefined;
    const { problems, looks } = await playSteps(edition, files, steps(edition), {
      browser: { device, args: TouchOnlySound },
      screenshot,
    });
    assert.deepEqual(problems, [], 'the browser console');
    const [first, added, ended] = looks;
    assert.equal(first.sound, 'on', 'the first tap starts the sound');
    const width = device.viewport.width;
    if (width < 700) {
      assert.ok(
        Math.abs(first.view.width - width) < 1,
        `the screen fills the width: ${first.view.width}`,
      );
    } else {
      assert.ok(
        first.view.width > 0.6 * width,
        `the screen is most of the width: ${first.view.width}`,
      );
    }
    assert.ok(
      first.view.y + first.view.height <= device.viewport.height,
      'the screen is all in view',
    );
    assert.deepEqual(first.canvas, first.view, "the program's canvas lies over the view");
    for (const key of first.keys) {
      assert.ok(
        key.width >= 44 && key.height >= 44,
        `key ${key.code} is large enough for a finger`,
      );
      assert.ok(
        key.y >= first.view.y + first.view.height - 1 ||
          key.x >= first.view.x + first.view.width - 1,
        `key ${key.code} lies beside or under the screen`,
      );
    }
    assert.deepEqual(added, [...Buffer.from('ciao\r\n')], 'the message added');
    assert.equal(ended, true, 'menu entry 5 ends the program');
  });
}

test('a phone on its side shows the screen the full height, the keys beside it', async () => {
  const browser = await openBrowser({
    device: sideways(844, 390),
  });
  try {
    const page = await openEdition(browser, 'hi');
    await tapKey(page, 'Space');
    const view = await boxOf(page, '#view');
    const keys = await boxOf(page, '#touch');
    assert.ok(Math.abs(view.height - 390) < 1, `the screen is the full height: ${view.height}`);
    assert.ok(
      keys.x >= view.x + view.width - 1 && keys.x + keys.width <= 844 + 1,
      `the keys lie beside the screen: ${JSON.stringify({ view, keys })}`,
    );
    // Full screen takes the keys along.
    await page.locator('#fullscreen').tap();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    const inFullScreen = await page.evaluate(() => {
      const keys = document.getElementById('touch').getBoundingClientRect();
      const view = document.getElementById('view').getBoundingClientRect();
      return {
        holdsKeys: document.fullscreenElement.contains(document.getElementById('touch')),
        keysShown: keys.width > 0 && keys.right <= innerWidth + 1 && keys.bottom <= innerHeight + 1,
        viewHeight: view.height,
        height: innerHeight,
      };
    });
    assert.deepEqual(inFullScreen, {
      holdsKeys: true,
      keysShown: true,
      viewHeight: inFullScreen.height,
      height: inFullScreen.height,
    });
    await tapKey(page, 'Digit3');
    await page.locator('#touch-keys [data-code="Digit0"]').waitFor({ state: 'visible' });
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});
