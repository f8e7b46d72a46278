// The message folder in IndexedDB when things go wrong: a write IndexedDB refuses or aborts
// fails in the program, with its error line; a folder that could not be read is never written
// back; and of two tabs only one writes, so that neither overwrites what the other wrote.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  openBrowser,
  openEdition,
  savedInIndexedDb,
  signalscript,
  waitForPicture,
} from './harness.mjs';
import { readIndexedPng } from './png.mjs';

const ToEditor = ['Space', '4', '1'];

// Adds a message of one phrase in the editor, from the title page or from the editor's menu.
async function addInEditor(page, phrase, keys = ToEditor) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await page.waitForTimeout(400);
  }
  await page.keyboard.type(phrase, { delay: 30 });
  await page.keyboard.press('Enter');
  await page.waitForTimeout(30);
  await page.keyboard.press('Enter');
}

// The screen after an add that could not be written, as signalscript shows it in a folder
// that nothing can be written to (an immutable one: root writes anywhere else).
function notWrittenScreen() {
  const folder = mkdtempSync(path.join(tmpdir(), 'signal-unwritable-'));
  const messages = path.join(folder, 'messages');
  execFileSync('mkdir', [messages]);
  try {
    execFileSync('chattr', ['+i', messages], { stdio: 'ignore' });
  } catch {
    rmSync(folder, { recursive: true, force: true });
    return null;
  }
  try {
    execFileSync(signalscript, ['--edition', 'hi', '--dir', messages, '-'], {
      cwd: folder,
      input:
        'key Space\nuntil Termine trasmissioni\nkey 4\nuntil Torna al Menu\nkey 1\n' +
        'until Prego\ntype ccc\nkey Return\nkey Return\nuntil Batti un tasto\nshot error.png\n',
    });
    return readIndexedPng(path.join(folder, 'error.png'));
  } finally {
    execFileSync('chattr', ['-i', messages]);
    rmSync(folder, { recursive: true, force: true });
  }
}

const inFolder = (page) =>
  page.evaluate(() =>
    Module.FS.readdir('/trainer')
      .filter((name) => name.startsWith('messaggi.'))
      .sort(),
  );

const Refusals = [
  {
    what: 'a put refused at once (quota)',
    sabotage: () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
  },
  {
    what: 'a transaction aborted',
    sabotage: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      };
    },
  },
];

test('a write IndexedDB refuses or aborts fails in the program, never hangs', async (t) => {
  const errorScreen = notWrittenScreen();
  if (!errorScreen) {
    t.skip('no immutable folder for signalscript here (chattr needs root on ext4)');
    return;
  }
  for (const { what, sabotage } of Refusals) {
    const browser = await openBrowser();
    try {
      const page = await openEdition(browser, 'hi');
      await page.evaluate(sabotage);
      await addInEditor(page, 'ccc');
      const seen = await waitForPicture(page, errorScreen);
      assert.equal(seen.differing, 0, what + ': the error line, as signalscript shows it');
      assert.deepEqual(await inFolder(page), [], what + ': nothing added');
      assert.deepEqual(await savedInIndexedDb(page), {}, what + ': nothing stored');
      assert.ok(
        browser.problems.length > 0 &&
          browser.problems.every((problem) => /could not be stored in IndexedDB/.test(problem)),
        what + ': ' + browser.problems,
      );
    } finally {
      await browser.close();
    }
  }
});

test('a folder that could not be read is never written back', async () => {
  const browser = await openBrowser();
  try {
    let page = await openEdition(browser, 'hi');
    await addInEditor(page, 'uno');
    await page.waitForFunction(() => Module.FS.readdir('/trainer').includes('messaggi.1'));
    const before = await savedInIndexedDb(page);
    assert.deepEqual(Object.keys(before), ['messaggi.1']);

    // The next visit's read fails part-way.
    await browser.context.addInitScript(() => {
      if (sessionStorage.getItem('readFine')) {
        return;
      }
      const getAll = IDBObjectStore.prototype.getAll;
      let spoilt = false; // the page's own read only, not the test's look below
      IDBObjectStore.prototype.getAll = function (...args) {
        const request = getAll.apply(this, args);
        if (!spoilt) {
          spoilt = true;
          this.transaction.abort();
        }
        return request;
      };
    });
    await page.reload();
    page = await openEdition(browser, 'hi', page);
    assert.match(await page.textContent('#storage'), /non si sono potuti leggere/);
    assert.equal(await page.isVisible('#storage'), true);
    await addInEditor(page, 'due');
    await page.waitForTimeout(1500);
    assert.deepEqual(await savedInIndexedDb(page), before, 'IndexedDB as it was');

    await page.evaluate(() => sessionStorage.setItem('readFine', '1'));
    await page.reload();
    page = await openEdition(browser, 'hi', page);
    assert.deepEqual(await inFolder(page), ['messaggi.1'], 'read in again');
    assert.equal(await page.isVisible('#storage'), false);
  } finally {
    await browser.close();
  }
});

test('of two tabs one writes; the other says so and may take over', async () => {
  const browser = await openBrowser();
  try {
    const first = await openEdition(browser, 'hi');
    const second = await openEdition(browser, 'hi', await browser.context.newPage());
    assert.equal(await first.isVisible('#storage'), false, 'the first tab writes');
    assert.match(await second.textContent('#storage'), /aperto in un'altra scheda/);
    assert.equal(await second.isVisible('#take-over'), true);

    await addInEditor(first, 'aaa');
    await first.waitForFunction(() => Module.FS.readdir('/trainer').includes('messaggi.1'));
    await addInEditor(second, 'bbb'); // refused: it fails as a write, and nothing is stored
    await second.waitForTimeout(1500);
    assert.deepEqual(await savedInIndexedDb(first), { 'messaggi.1': 'aaa\r\n' });

    await second.click('#take-over');
    await second.waitForFunction(() => Module.trainer.storage().state === 'writer');
    assert.deepEqual(await inFolder(second), ['messaggi.1'], 'read anew on taking over');
    await first.waitForFunction(() => Module.trainer.storage().state === 'other-tab');
    assert.match(await first.textContent('#storage'), /aperto in un'altra scheda: da qui/);

    await second.focus('#canvas');
    await addInEditor(second, 'bbb', ['Space', '1']);
    await second.waitForFunction(() => Module.FS.readdir('/trainer').includes('messaggi.2'));
    await first.focus('#canvas');
    await addInEditor(first, 'ccc', ['Space', '1']);
    await first.waitForTimeout(1500);

    const expected = { 'messaggi.1': 'aaa\r\n', 'messaggi.2': 'bbb\r\n' };
    assert.deepEqual(await savedInIndexedDb(first), expected);
    await first.reload();
    await openEdition(browser, 'hi', first);
    assert.deepEqual(await inFolder(first), ['messaggi.1', 'messaggi.2'], 'after a reload');
  } finally {
    await browser.close();
  }
});

test('a browser that gives no IndexedDB says so, and the program runs without saving', async () => {
  const browser = await openBrowser();
  try {
    await browser.context.addInitScript(() => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
    });
    const page = await openEdition(browser, 'hi');
    assert.match(await page.textContent('#storage'), /non permette di conservare i messaggi/);
    await addInEditor(page, 'uno');
    await page.waitForTimeout(1500);
    assert.deepEqual(await inFolder(page), [], 'the write failed');
    assert.ok(
      browser.problems.some((problem) => /SecurityError/.test(problem)),
      browser.problems,
    );
  } finally {
    await browser.close();
  }
});
