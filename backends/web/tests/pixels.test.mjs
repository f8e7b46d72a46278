// The canvas shows what signalscript's `shot` writes, pixel for pixel through the palette, at
// the title page, the main menu, the alphabet card and a raised arm, in both editions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { playSteps } from './harness.mjs';

const files = { 'messaggi.1': 'e\r\n' };

function steps(edition) {
  const closeCard =
    edition === 'lo'
      ? { script: 'key Space\nuntil per continuare\nkey Space\n', keys: ['Space', 'Space'] }
      : { script: 'key Space\n', keys: ['Space'] };
  return [
    { script: 'wait 1.5\n', shot: 'title' },
    { script: 'key Space\nuntil Termine trasmissioni\n', keys: ['Space'], shot: 'menu' },
    { script: 'key F1\nuntil Batti un tasto\n', keys: ['F1'], shot: 'card' },
    { ...closeCard, script: closeCard.script + 'wait 0.5\n', shot: 'menu-again' },
    {
      script:
        'key 1\nuntil Vuoi scegliere\nkey s\nuntil Quale vuoi\ntype 1\nkey Return\n' +
        'until Pronto a trasmettere\nkey Space\nwait 0.3\n',
      keys: ['1', 's', '1', 'Enter', 'Space'],
      pause: 300,
      shot: 'raised-arm',
    },
  ];
}

for (const edition of ['hi', 'lo']) {
  test(`the canvas equals signalscript's shots (${edition})`, async () => {
    const screenshot =
      edition === 'hi' && process.env.SIGNAL_SCREENSHOT
        ? { shot: 'raised-arm', file: process.env.SIGNAL_SCREENSHOT }
        : undefined;
    const { problems } = await playSteps(edition, files, steps(edition), { screenshot });
    assert.deepEqual(problems, [], 'the browser console');
  });
}
