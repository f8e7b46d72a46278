// The course on a tablet and on a phone held sideways, by touch alone: a new learner's name
// through the text field, a stored message sent and answered with the on-screen letter keys,
// the result; after each step the canvas is signalscript's shot after the same keys. The
// whole screen is in view, beside or above the keys, its 80 columns 8 CSS pixels or wider.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { playSteps } from './harness.mjs';
const Phone = {
  viewport: { width: 844, height: 390 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};
const Tablet = {
  viewport: { width: 1024, height: 768 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};
const files = { 'messaggi.1': 'te\r\n' };

const offered = (page) =>
  page
    .locator('.touch-key')
    .evaluateAll((keys) =>
      keys.filter((key) => key.getBoundingClientRect().width > 0).map((key) => key.dataset.code),
    );

// Where the screen and the shown keys lie, in CSS pixels, the page scrolled to the screen.
const layout = (page) =>
  page.evaluate(() => {
    document.getElementById('screen').scrollIntoView();
    const box = (element) => element.getBoundingClientRect().toJSON();
    return {
      view: box(document.getElementById('view')),
      canvas: box(document.getElementById('canvas')),
      keys: Array.from(document.querySelectorAll('.touch-key'), box).filter((key) => key.width > 0),
    };
  });

const steps = [
  {
    script: 'until Chi si allena?\n',
    shot: 'learners',
    atPage: async (page) => ({ offered: await offered(page), layout: await layout(page) }),
  },
  { script: 'key n\nuntil Il tuo nome\n', taps: ['KeyN'], shot: 'asking' },
  {
    script: 'type Ada\nkey Return\nuntil 1. Lezione\n',
    text: 'Ada',
    shot: 'menu',
    atPage: offered,
  },
  {
    script: 'key 3\nuntil Trasmissione finita within 60\n',
    taps: ['Digit3'],
    within: 30000,
    shot: 'sent',
    atPage: offered,
  },
  {
    script: 'key t\nkey e\nkey Return\nuntil Risultato\n',
    taps: ['KeyT', 'KeyE', 'Enter'],
    shot: 'result',
  },
];

for (const [name, device] of [
  ['tablet', Tablet],
  ['phone on its side', Phone],
]) {
  test(`the course by touch alone (${name})`, async () => {
    const { problems, looks } = await playSteps('corso', files, steps, { browser: { device } });
    const [{ offered: learners, layout: shown }, menu, answering] = looks;
    const { view, canvas, keys } = shown;
    assert.deepEqual(canvas, view, "the program's canvas lies over the view");
    assert.ok(view.width / 80 >= 8, `a text cell is ${view.width / 80} CSS px wide`);
    assert.ok(
      view.x >= -0.5 &&
        view.right <= device.viewport.width + 0.5 &&
        view.y >= -0.5 &&
        view.bottom <= device.viewport.height + 0.5,
      `the whole screen in view: ${JSON.stringify(view)}`,
    );
    assert.ok(
      Math.abs(view.width / view.height - 640 / 350) < 0.01 ||
        Math.abs(view.width / view.height - 4 / 3) < 0.01,
      `the screen's shape: ${JSON.stringify(view)}`,
    );
    assert.ok(keys.length > 0, 'keys shown');
    for (const key of keys) {
      assert.ok(
        key.width >= 44 && key.height >= 44,
        `a key large enough for a finger: ${JSON.stringify(key)}`,
      );
      assert.ok(
        key.left >= view.right - 0.5 || key.top >= view.bottom - 0.5,
        `a key beside or under the screen: ${JSON.stringify(key)}`,
      );
      assert.ok(
        key.right <= device.viewport.width + 0.5 && key.bottom <= device.viewport.height + 0.5,
        `a key in view with the screen: ${JSON.stringify(key)}`,
      );
    }
    assert.ok(learners.includes('KeyN') && !learners.includes('KeyA'), `learners: ${learners}`);
    assert.ok(menu.includes('Digit1') && menu.includes('Digit0'), `menu: ${menu}`);
    for (const code of ['KeyT', 'KeyE', 'Space', 'Backspace', 'Enter']) {
      assert.ok(answering.includes(code), `answering offers ${code}: ${answering}`);
    }
    assert.ok(!answering.includes('KeyA'), `only the message's letters: ${answering}`);
    assert.deepEqual(problems, [], 'the browser console');
  });
}
