// Message files in the browser's storage: a message added in the editor is still there after
// a reload, a DOS file imported through the panel is sent phrase by phrase, its export gives
// back the stored bytes, and a file that is no message is refused with the reason and
// changes nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { openBrowser, openEdition, playSteps } from './harness.mjs';

const storedFiles = (page) => page.evaluate(() => {
  const directory = Module.signalFiles.directory;
  const names = Module.FS.readdir(directory).filter((name) => name.startsWith('messaggi.'));
  return Object.fromEntries(names.map((name) => [name,
    Array.from(Module.FS.readFile(directory + '/' + name))]));
});

const listed = (page) => page.$$eval('#message-list li', (items) =>
  items.map((item) => [...item.children].map((part) => part.textContent)));

// What IndexedDB itself holds, read in afresh: what a new tab would find.
const savedInIndexedDb = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/trainer');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const store = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA');
    const all = store.getAllKeys();
    all.onsuccess = () => resolve(all.result.map((key) => key.split('/').pop()).sort());
  };
}));

test('a message added in the editor is there after a reload', async () => {
  const browser = await openBrowser();
  try {
    let page = await openEdition(browser, 'hi');
    for (const key of ['Space', '4', '1']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(400);
    }
    // "è" is no key of a US keyboard: it comes as an Italian keyboard's key gives it.
    const italianE = () => document.getElementById('canvas').dispatchEvent(new KeyboardEvent(
      'keydown', { key: 'è', code: 'BracketLeft', bubbles: true, cancelable: true }));
    for (const key of ['C', 'I', 'A', 'O', 'Space', italianE, 'Enter', 'S', 'O', 'S', 'Enter', 'Enter']) {
      await (typeof key === 'string' ? page.keyboard.press(key) : page.evaluate(key));
      await page.waitForTimeout(30);
    }
    const expected = [...Buffer.from('CIAO \x8a\r\nSOS\r\n', 'latin1')];
    await page.waitForFunction(() => Module.FS.readdir('/trainer').includes('messaggi.1'));
    assert.deepEqual(await storedFiles(page), { 'messaggi.1': expected });
    assert.ok((await savedInIndexedDb(page)).includes('messaggi.1'), 'in IndexedDB');
    await page.reload();
    page = await openEdition(browser, 'hi', page);
    assert.deepEqual(await storedFiles(page), { 'messaggi.1': expected }, 'after the reload');
    assert.deepEqual(await listed(page), [['1. messaggi.1', 'Esporta', '2 frasi: CIAO è']]);
    assert.deepEqual(browser.problems, [], 'the browser console');
  } finally {
    await browser.close();
  }
});

const dosFile = Buffer.from('UNO\r\nDUE\r\n\x1a', 'latin1');

async function importThroughPanel(page) {
  await page.setInputFiles('#import', [
    { name: 'foto.jpg', mimeType: 'image/jpeg', buffer: Buffer.from([0xff, 0xd8, 0, 0x10]) },
  ]);
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  const refused = await page.textContent('#import-result');
  const afterRefusal = await page.evaluate(() => Module.FS.readdir('/trainer'));
  await page.setInputFiles('#import', [{ name: 'MESSAGGI.3', mimeType: 'text/plain', buffer: dosFile }]);
  await page.waitForFunction(() => /importato come/.test(document.getElementById('import-result').textContent));
  const imported = await page.textContent('#import-result');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#message-list li[data-name="messaggi.1"] button'),
  ]);
  const exported = await readFile(await download.path());
  await page.focus('#canvas');
  return { refused, afterRefusal, imported, exported, name: download.suggestedFilename() };
}

test('an imported DOS file is sent phrase by phrase and exported as it is', async () => {
  const toPhrase = 'key Space\nuntil Termine trasmissioni\nkey 1\nuntil Vuoi scegliere\n' +
    'key s\nuntil Quale vuoi\ntype 1\nkey Return\nuntil Pronto a trasmettere\n';
  const steps = [
    { script: toPhrase, keys: ['Space', '1', 's', '1', 'Enter'], pause: 300 },
    { script: 'key Space\nuntil rispondere\n', keys: ['Space'], shot: 'first-phrase', within: 40000 },
    {
      script: 'key Space\nuntil Batti\nkey Return\nuntil Vuoi sapere\nkey n\n' +
        'until Pronto a trasmettere\nkey Space\nuntil rispondere\n',
      keys: ['Space', 'Enter', 'n', 'Space'],
      pause: 500,
      shot: 'second-phrase',
      within: 40000,
    },
  ];
  const { problems, looks } = await playSteps('lo', { 'messaggi.1': dosFile }, steps,
    { setup: importThroughPanel });
  const [{ refused, afterRefusal, imported, exported, name }] = looks;
  assert.match(refused, /foto\.jpg non importato: non è un file di testo/);
  assert.deepEqual(afterRefusal.filter((file) => file.startsWith('mess')), [], 'nothing added');
  assert.equal(imported, 'MESSAGGI.3 importato come messaggi.1.');
  assert.equal(name, 'messaggi.1');
  assert.deepEqual(exported, dosFile, 'the exported bytes');
  assert.deepEqual(problems, [], 'the browser console');
});
