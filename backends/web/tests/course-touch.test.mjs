// The course on a tablet and on phones held sideways, by touch alone: a new learner's name
// through the text field, a stored message sent and answered with the on-screen letter keys,
// the result; after each step the canvas is signalscript's shot after the same keys. The
// whole screen is in view, its 80 columns 8 CSS pixels or wider; the keys lie beside or under
// it where there is room, else over the strip of it right of the scout's raised flags, on a
// panel that folds away.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { playSteps, Tablet, sideways } from './harness.mjs';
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

// The fold of the keys lying over the screen: folded, no key is shown; unfolded, they are
// back. Nothing where the keys lie beside the screen.
const folding = async (page) => {
  const fold = page.locator('#touch-fold');
  if (!(await fold.isVisible())) {
    return null;
  }
  await fold.tap();
  const folded = (await offered(page)).length;
  await fold.tap();
  return { folded, unfolded: (await offered(page)).length };
};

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
    atPage: async (page) => ({
      offered: await offered(page),
      layout: await layout(page),
      folding: await folding(page),
    }),
  },
  {
    script: 'key t\nkey e\nkey Return\nuntil Risultato\n',
    taps: ['KeyT', 'KeyE', 'Enter'],
    shot: 'result',
  },
];

// Where the scout's raised flags end, in the 640 pixels of the screen.
const FlagsEnd = 534;

const cases = [
  { name: 'a tablet', device: Tablet, keys: 'beside' },
  ...[
    [667, 375, 'over'],
    [740, 360, 'over'],
    [780, 360, 'over'],
    [800, 360, 'over'],
    [844, 390, 'beside'],
    [915, 412, 'beside'],
  ].map(([width, height, keys]) => ({
    name: `a ${width} x ${height} phone on its side`,
    device: sideways(width, height),
    keys,
  })),
];

// The screen of a look: all in view, at its shape, every cell 8 CSS pixels or wider; its keys
// large enough for a finger and in view, beside or under it, or over it right of the flags.
function checkLayout({ view, canvas, keys }, device, keysLie) {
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
    const where =
      keysLie === 'beside'
        ? key.left >= view.right - 0.5 || key.top >= view.bottom - 0.5
        : key.left >= view.x + (view.width * FlagsEnd) / 640 - 0.5;
    assert.ok(where, `a key ${keysLie} the screen: ${JSON.stringify({ key, view })}`);
    assert.ok(
      key.right <= device.viewport.width + 0.5 && key.bottom <= device.viewport.height + 0.5,
      `a key in view with the screen: ${JSON.stringify(key)}`,
    );
  }
}

for (const { name, device, keys: keysLie } of cases) {
  test(`the course by touch alone (${name})`, async () => {
    const { problems, looks } = await playSteps('corso', files, steps, { browser: { device } });
    const [{ offered: learners, layout: shown }, menu, answering] = looks;
    checkLayout(shown, device, keysLie);
    checkLayout(answering.layout, device, keysLie);
    if (keysLie === 'over') {
      assert.deepEqual(
        answering.folding,
        { folded: 0, unfolded: answering.offered.length },
        'the keys fold away and come back',
      );
    } else {
      assert.equal(answering.folding, null, 'no fold where the keys lie beside the screen');
    }
    assert.ok(learners.includes('KeyN') && !learners.includes('KeyA'), `learners: ${learners}`);
    assert.ok(menu.includes('Digit1') && menu.includes('Digit0'), `menu: ${menu}`);
    for (const code of ['KeyT', 'KeyE', 'Space', 'Backspace', 'Enter']) {
      assert.ok(answering.offered.includes(code), `answering offers ${code}: ${answering.offered}`);
    }
    assert.ok(!answering.offered.includes('KeyA'), `only the message's letters: ${answering}`);
    assert.deepEqual(problems, [], 'the browser console');
  });
}
