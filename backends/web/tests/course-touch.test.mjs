// The course on a tablet and on a phone held sideways, by touch alone: a new learner's name
// through the text field, a stored message sent and answered with the on-screen letter keys,
// the result; after each step the canvas is signalscript's shot after the same keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { playSteps } from './harness.mjs';
const Phone = {
  viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
};
const Tablet = {
  viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
};
const files = { 'messaggi.1': 'te\r\n' };

const offered = (page) => page.locator('.touch-key').evaluateAll((keys) =>
  keys.filter((key) => key.getBoundingClientRect().width > 0).map((key) => key.dataset.code));

const steps = [
  { script: 'until Chi si allena?\n', shot: 'learners', atPage: offered },
  { script: 'key n\nuntil Il tuo nome\n', taps: ['KeyN'], shot: 'asking' },
  { script: 'type Ada\nkey Return\nuntil 1. Lezione\n', text: 'Ada', shot: 'menu', atPage: offered },
  {
    script: 'key 3\nuntil Trasmissione finita within 60\n', taps: ['Digit3'], within: 30000,
    shot: 'sent', atPage: offered,
  },
  { script: 'key t\nkey e\nkey Return\nuntil Risultato\n', taps: ['KeyT', 'KeyE', 'Enter'], shot: 'result' },
];

for (const [name, device] of [['tablet', Tablet], ['phone on its side', Phone]]) {
  test(`the course by touch alone (${name})`, async () => {
    const { problems, looks } = await playSteps('corso', files, steps, { browser: { device } });
    const [learners, menu, answering] = looks;
    assert.ok(learners.includes('KeyN') && !learners.includes('KeyA'), `learners: ${learners}`);
    assert.ok(menu.includes('Digit1') && menu.includes('Digit0'), `menu: ${menu}`);
    for (const code of ['KeyT', 'KeyE', 'Space', 'Backspace', 'Enter']) {
      assert.ok(answering.includes(code), `answering offers ${code}: ${answering}`);
    }
    assert.ok(!answering.includes('KeyA'), `only the message's letters: ${answering}`);
    assert.deepEqual(problems, [], 'the browser console');
  });
}
