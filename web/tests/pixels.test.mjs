// The canvas shows what signalscript's `shot` writes, pixel for pixel through the palette, at
// the title page, the main menu, the alphabet card and a raised arm, in both editions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openBrowser, openEdition, putFiles, runSignalscript, waitForPicture } from './harness.mjs';
import { readIndexedPng } from './png.mjs';

const message = { 'messaggi.1': 'e\r\n' };

// Each scene: the script lines that lead to it, the shot, and the keys the page gets for it.
function scenes(edition) {
  const cardPages = edition === 'lo'
    ? { script: 'key Space\nuntil per continuare\nkey Space\n', keys: ['Space', 'Space'] }
    : { script: 'key Space\n', keys: ['Space'] };
  return [
    { name: 'title', script: 'wait 1.5\n', keys: [] },
    { name: 'menu', script: 'key Space\nuntil Termine trasmissioni\n', keys: ['Space'] },
    { name: 'card', script: 'key F1\nuntil Batti un tasto\n', keys: ['F1'] },
    { name: 'menu-again', script: cardPages.script + 'wait 0.5\n', keys: cardPages.keys },
    {
      name: 'raised-arm',
      script: 'key 1\nuntil Vuoi scegliere\nkey s\nuntil Quale vuoi\ntype 1\nkey Return\n' +
        'until Pronto a trasmettere\nkey Space\nwait 0.3\n',
      keys: ['1', 's', '1', 'Enter', 'Space'],
      pause: 300,
    },
  ];
}

for (const edition of ['hi', 'lo']) {
  test(`the canvas equals signalscript's shots (${edition})`, async () => {
    const list = scenes(edition);
    const script = list.map((scene) => scene.script + `shot ${scene.name}.png\n`).join('');
    const shots = runSignalscript(edition, script, message);
    const browser = await openBrowser();
    try {
      const page = await openEdition(browser, edition);
      await putFiles(page, message);
      for (const scene of list) {
        for (const key of scene.keys) {
          await page.keyboard.press(key);
          await page.waitForTimeout(scene.pause || 50);
        }
        const picture = readIndexedPng(path.join(shots.directory, scene.name + '.png'));
        const seen = await waitForPicture(page, picture);
        if (scene.name === 'raised-arm' && edition === 'hi') {
          await page.screenshot({ path: process.env.SIGNAL_SCREENSHOT || path.join(shots.directory, 'page.png') });
        }
        assert.equal(seen.differing, 0, `${scene.name}: ${JSON.stringify(seen)}`);
      }
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
      shots.remove();
    }
  });
}
