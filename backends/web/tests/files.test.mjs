// Message files in the browser's storage: a message added in the editor is still there after
// a reload, a DOS file imported through the panel is sent phrase by phrase, its export gives
// back the stored bytes, and a file that is no message is refused with the reason and
// changes nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { openBrowser, openEdition, playSteps, savedInIndexedDb } from './harness.mjs';

const storedFiles = (page) =>
  page.evaluate(() => {
    const directory = Module.signalFiles.directory;
    const names = Module.FS.readdir(directory).filter((name) => name.startsWith('messaggi.'));
    return Object.fromEntries(
      names.map((name) => [name, Array.from(Module.FS.readFile(directory + '/' + name))]),
    );
  });

const listed = (page) =>
  page.$$eval('#message-list li', (items) =>
    items.map((item) => [...item.children].map((part) => part.textContent)),
  );

test('a message added in the editor is there after a reload', async () => {
  const browser = await openBrowser();
  try {
    let page = await openEdition(browser, 'hi');
    for (const key of ['Space', '4', '1']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(400);
    }
    // "è" is no key of a US keyboard: it comes as an Italian keyboard's key gives it.
    const italianE = () =>
      document.getElementById('canvas').dispatchEvent(
        new KeyboardEvent('keydown', {
          key: 'è',
          code: 'BracketLeft',
          bubbles: true,
          cancelable: true,
        }),
      );
    for (const key of [
      'C',
      'I',
      'A',
      'O',
      'Space',
      italianE,
      'Enter',
      'S',
      'O',
      'S',
      'Enter',
      'Enter',
    ]) {
      await (typeof key === 'string' ? page.keyboard.press(key) : page.evaluate(key));
      await page.waitForTimeout(30);
    }
    const expected = [...Buffer.from('CIAO \x8a\r\nSOS\r\n', 'latin1')];
    await page.waitForFunction(() => Module.FS.readdir('/trainer').includes('messaggi.1'));
    assert.deepEqual(await storedFiles(page), { 'messaggi.1': expected });
    assert.ok('messaggi.1' in (await savedInIndexedDb(page)), 'in IndexedDB');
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
  await page.setInputFiles('#import', [
    { name: 'MESSAGGI.3', mimeType: 'text/plain', buffer: dosFile },
  ]);
  await page.waitForFunction(() =>
    /importato come/.test(document.getElementById('import-result').textContent),
  );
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
  const toPhrase =
    'key Space\nuntil Termine trasmissioni\nkey 1\nuntil Vuoi scegliere\n' +
    'key s\nuntil Quale vuoi\ntype 1\nkey Return\nuntil Pronto a trasmettere\n';
  const steps = [
    { script: toPhrase, keys: ['Space', '1', 's', '1', 'Enter'], pause: 300 },
    {
      script: 'key Space\nuntil rispondere\n',
      keys: ['Space'],
      shot: 'first-phrase',
      within: 40000,
    },
    {
      script:
        'key Space\nuntil Batti\nkey Return\nuntil Vuoi sapere\nkey n\n' +
        'until Pronto a trasmettere\nkey Space\nuntil rispondere\n',
      keys: ['Space', 'Enter', 'n', 'Space'],
      pause: 500,
      shot: 'second-phrase',
      within: 40000,
    },
  ];
  const { problems, looks } = await playSteps('lo', { 'messaggi.1': dosFile }, steps, {
    setup: importThroughPanel,
  });
  const [{ refused, afterRefusal, imported, exported, name }] = looks;
  assert.match(refused, /foto\.jpg non importato: non è un file di testo/);
  assert.deepEqual(
    afterRefusal.filter((file) => file.startsWith('mess')),
    [],
    'nothing added',
  );
  assert.equal(imported, 'MESSAGGI.3 importato come messaggi.1.');
  assert.equal(name, 'messaggi.1');
  assert.deepEqual(exported, dosFile, 'the exported bytes');
  assert.deepEqual(problems, [], 'the browser console');
});

// Files from the computer as they come today: the program checks each one, converts UTF-8,
// stores a whole choice in one save and shows a long phrase shortened in the panel.
test('imported files are checked, converted from UTF-8 and stored in one save', async () => {
  const browser = await openBrowser();
  try {
    const page = await openEdition(browser, 'hi');
    await page.evaluate(() => {
      window.seenLines = [];
      window.readWrites = 0;
      new MutationObserver(() =>
        seenLines.push(document.getElementById('import-result').textContent),
      ).observe(document.getElementById('import-result'), { childList: true });
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
        window.readWrites += mode === 'readwrite' ? 1 : 0;
        return transaction.call(this, stores, mode, ...rest);
      };
    });
    const png = Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex');
    const longPhrase = 'A'.repeat((1 << 20) - 2) + '\r\n';
    const choice = [
      { name: 'foto.png', mimeType: 'image/png', buffer: png },
      { name: 'accenti.txt', mimeType: 'text/plain', buffer: Buffer.from('Perché città\r\n') },
      { name: 'euro.txt', mimeType: 'text/plain', buffer: Buffer.from('10 €\r\n') },
      { name: 'lunga.txt', mimeType: 'text/plain', buffer: Buffer.from(longPhrase) },
      ...Array.from({ length: 50 }, (_, i) => ({
        name: `M${i}.TXT`,
        mimeType: 'text/plain',
        buffer: Buffer.from(`SOS ${i}\r\n\x1a`),
      })),
    ];
    const started = Date.now();
    await page.setInputFiles('#import', choice);
    await page.waitForFunction(() =>
      /importato/.test(document.getElementById('import-result').textContent),
    );
    const took = Date.now() - started;
    const result = await page.textContent('#import-result');
    assert.match(
      result,
      /foto\.png non importato: dopo il Ctrl-Z alla posizione 7 non è un file di testo/,
    );
    assert.match(result, /accenti\.txt importato come messaggi\.1 \(convertito da UTF-8\)\./);
    assert.match(
      result,
      /euro\.txt non importato: il carattere "€" \(U\+20AC\) alla riga 1 non esiste nel code page 437\./,
    );
    assert.match(result, /lunga\.txt importato come messaggi\.2\./);
    assert.match(result, /M49\.TXT importato come messaggi\.52\./);
    assert.ok(took < 2000, `54 files took ${took} ms`);
    const { lines, writes } = await page.evaluate(() => ({
      lines: seenLines,
      writes: window.readWrites,
    }));
    assert.equal(writes, 1, 'one save for the whole choice');
    assert.ok(lines.includes('Importazione: 54 di 54…'), 'progress shown: ' + lines.slice(0, 3));

    const stored = await page.evaluate(() => Array.from(Module.FS.readFile('/trainer/messaggi.1')));
    assert.deepEqual(stored, [...Buffer.from('Perch\x82 citt\x85\r\n', 'latin1')]);
    const listed = await page.$$eval('#message-list li .first', (items) =>
      items.slice(0, 2).map((item) => item.textContent),
    );
    assert.deepEqual(listed, ['1 frase: Perché città', '1 frase: ' + 'A'.repeat(60) + '…']);
    const panelHeight = await page.$eval('#messages', (panel) => panel.offsetHeight);
    assert.ok(panelHeight < 4000, `the panel is ${panelHeight} px tall`);
  } finally {
    await browser.close();
  }
});
