// At camp without internet: after one visit the page opens and works with the server gone.
// The title page, the stored messages, a phrase sent and a keying decoded, as signalscript
// shows them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { playSteps } from './harness.mjs';

const message = Buffer.from('UNO\r\nDUE\r\n\x1a', 'latin1');

// The first visit puts the message in; then the server stops and the page is loaded anew.
async function goOffline(page, browser) {
  await page.evaluate(
    async (bytes) => {
      Module.FS.writeFile('/trainer/messaggi.1', new Uint8Array(bytes));
      await Module.signalFiles.save();
      await navigator.serviceWorker.ready;
    },
    [...message],
  );
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  browser.server.kill();
  await new Promise((resolve) => browser.server.once('exit', resolve));
  const stopped = await fetch(browser.address).then(
    () => 'answers',
    () => 'gone',
  );
  await page.reload();
  await page.waitForFunction(
    () => window.Module && Module.signalFrames && Module.signalFrames() > 0,
  );
  await page.focus('#canvas');
  const worker = await page.evaluate(() => navigator.serviceWorker.controller?.scriptURL ?? '');
  return { listed: await page.textContent('#message-list'), worker, stopped };
}

test('after a first visit the page works with no server', async () => {
  const steps = [
    { script: 'wait 1.5\n', shot: 'title' },
    {
      script:
        'key Space\nuntil Termine trasmissioni\nkey 1\nuntil Vuoi scegliere\n' +
        'key s\nuntil Quale vuoi\ntype 1\nkey Return\nuntil Pronto a trasmettere\n' +
        'key Space\nuntil rispondere\n',
      keys: ['Space', '1', 's', '1', 'Enter', 'Space'],
      pause: 300,
      shot: 'first-phrase',
      within: 40000,
    },
    {
      script: 'key Space\nuntil Batti\ntype .-\nkey Return\nuntil Vuoi sapere\nkey s\nwait 1000\n',
      keys: ['Space', '.', '-', 'Enter', 's'],
      pause: 400,
      shot: 'decoded',
    },
  ];
  const { problems, looks } = await playSteps('hi', { 'messaggi.1': message }, steps, {
    setup: goOffline,
  });
  const [{ listed, worker, stopped }] = looks;
  assert.match(worker, /\/sw\.js$/, 'the service worker serves the page');
  assert.equal(stopped, 'gone', 'the server');
  assert.match(listed, /1\. messaggi\.1.*2 frasi: UNO/);
  assert.deepEqual(problems, [], 'the browser console');
});
